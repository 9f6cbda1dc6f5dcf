/*
 * Stores and looks up named values in two separate lists, one for colours and one for floats,
 * through a shared linear search. Setting goes through that search first, so a name occurs at most
 * once per list, though it may occur in both.
 */
#include "engine/render/ShaderProperties.h"

namespace engine {
namespace {

// Works on const and mutable entry lists alike.
template <class Entries>
auto Find(Entries& entries, std::string_view name) -> decltype(&entries.front().second) {
  // The returned pointer goes into the vector, so adding an entry may invalidate it.
  for (auto& [key, value] : entries)
    if (key == name) return &value;
  return nullptr;
}

template <class Value>
void Set(std::vector<std::pair<std::string, Value>>& entries, std::string_view name, Value value) {
  // Replacing in place keeps the entry's position, which matters because operator== compares the
  // lists in order.
  if (Value* existing = Find(entries, name))
    *existing = value;
  else
    entries.emplace_back(std::string(name), value);
}

}  // namespace

void ShaderProperties::SetColor(std::string_view name, Color value) { Set(colors_, name, value); }
void ShaderProperties::SetFloat(std::string_view name, float value) { Set(floats_, name, value); }

Color ShaderProperties::GetColor(std::string_view name, Color fallback) const {
  const Color* found = FindColor(name);
  return found ? *found : fallback;
}

float ShaderProperties::GetFloat(std::string_view name, float fallback) const {
  const float* found = FindFloat(name);
  return found ? *found : fallback;
}

const Color* ShaderProperties::FindColor(std::string_view name) const {
  return Find(colors_, name);
}

const float* ShaderProperties::FindFloat(std::string_view name) const {
  return Find(floats_, name);
}

// Clearing a vector keeps its capacity, so refilling the set can reuse it.
void ShaderProperties::Clear() {
  colors_.clear();
  floats_.clear();
}

void ShaderProperties::Overlay(const ShaderProperties& overrides) {
  for (const auto& [name, value] : overrides.colors_) SetColor(name, value);
  for (const auto& [name, value] : overrides.floats_) SetFloat(name, value);
}

}  // namespace engine
