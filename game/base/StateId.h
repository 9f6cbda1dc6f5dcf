#pragma once
// The identifier of a play-scene state: the value of an enumerator of any enumeration, compared
// by value, printed by its enumerator name.
//
// An enumeration gives its names by declaring, next to itself, a function found by argument
// lookup:   std::string_view EnumeratorName(MyEnum value);   // empty when the value has no name
// Values without a name (or enumerations without such a function) print as their number.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace pivot {

// The enumerator's name when its enumeration offers one (EnumeratorName found by argument
// lookup), else its number.
template <class E>
  requires std::is_enum_v<E>
std::string EnumeratorText(E id) {
  if constexpr (requires { EnumeratorName(id); }) {
    std::string_view name = EnumeratorName(id);
    if (!name.empty()) return std::string(name);
  }
  return std::to_string(static_cast<std::int64_t>(id));
}

class StateId {
 public:
  template <class E>
    requires std::is_enum_v<E>
  StateId(E id)  // NOLINT(google-explicit-constructor): an enumerator reads as its identifier
      : value_(static_cast<std::int64_t>(id)), name_(EnumeratorText(id)) {}

  std::int64_t value() const { return value_; }
  const std::string& name() const { return name_; }

  friend bool operator==(const StateId& a, const StateId& b) { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const StateId& a, const StateId& b) {
    return a.value_ <=> b.value_;
  }

 private:
  std::int64_t value_;
  std::string name_;
};

}  // namespace pivot
