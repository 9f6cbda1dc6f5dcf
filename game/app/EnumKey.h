#pragma once
// An identifier made of an enumerator of any enumeration: its value together with its
// enumeration type, so that one table can key entries of several enumerations. Two keys are
// equal when both the type and the value are equal.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "game/base/StateId.h"

namespace pivot {

class EnumKey {
 public:
  template <class E>
    requires std::is_enum_v<E>
  EnumKey(E id)  // NOLINT(google-explicit-constructor): an enumerator reads as its key
      : type_(typeid(E)), value_(static_cast<std::int64_t>(id)), name_(EnumeratorText(id)) {}

  std::type_index type() const { return type_; }
  std::int64_t value() const { return value_; }
  // The enumerator's name when its enumeration offers one (EnumeratorName found by argument
  // lookup), else the number.
  const std::string& name() const { return name_; }

  friend bool operator==(const EnumKey& a, const EnumKey& b) { return a.type_ == b.type_ && a.value_ == b.value_; }
  friend bool operator<(const EnumKey& a, const EnumKey& b) {
    if (a.type_ != b.type_) return a.type_ < b.type_;
    return a.value_ < b.value_;
  }

 private:
  std::type_index type_;
  std::int64_t value_;
  std::string name_;
};

}  // namespace pivot
