#pragma once
// Named shader inputs: colour properties and float properties ("_Color", "_Shininess",
// "_Outline", "_OutlineColor", ...). Materials hold one set, property blocks hold per-renderer
// overrides, and each draw command carries the effective set (the material's values with the
// block's on top).
//
// A handful of properties per material is the rule, so they live in small flat arrays searched
// in order; copying a set into a reused one does not allocate once the capacity is there.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The property names the sprite shaders understand.
namespace shader_property {
inline constexpr std::string_view kColor = "_Color";
inline constexpr std::string_view kShininess = "_Shininess";
inline constexpr std::string_view kOutline = "_Outline";
inline constexpr std::string_view kOutlineColor = "_OutlineColor";
}  // namespace shader_property

class ShaderProperties {
 public:
  void SetColor(std::string_view name, Color value);
  void SetFloat(std::string_view name, float value);
  // The value, or `fallback` when the property is not set (white, and 0, unless told otherwise).
  Color GetColor(std::string_view name, Color fallback = Color::White()) const;
  float GetFloat(std::string_view name, float fallback = 0.f) const;
  bool HasColor(std::string_view name) const { return FindColor(name) != nullptr; }
  bool HasFloat(std::string_view name) const { return FindFloat(name) != nullptr; }
  // Whether a colour or a float of this name is set.
  bool HasProperty(std::string_view name) const { return HasColor(name) || HasFloat(name); }

  bool empty() const { return colors_.empty() && floats_.empty(); }
  void Clear();
  // Sets every property of `overrides` here, replacing values of the same name.
  void Overlay(const ShaderProperties& overrides);

  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  bool operator==(const ShaderProperties&) const = default;

 private:
  const Color* FindColor(std::string_view name) const;
  const float* FindFloat(std::string_view name) const;

  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
