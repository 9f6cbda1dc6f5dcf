#pragma once
// Per-renderer overrides of material properties. A renderer copies the block it is given
// (SetPropertyBlock), so one block can be filled and handed to many renderers; what a renderer
// draws with is its material's properties with the block's values on top.

#include <string_view>

#include "engine/render/ShaderProperties.h"

namespace engine {

class Material;

class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view property, Color value) { properties_.SetColor(property, value); }
  void SetFloat(std::string_view property, float value) { properties_.SetFloat(property, value); }
  Color GetColor(std::string_view property, Color fallback = Color::White()) const {
    return properties_.GetColor(property, fallback);
  }
  float GetFloat(std::string_view property, float fallback = 0.f) const {
    return properties_.GetFloat(property, fallback);
  }
  bool HasProperty(std::string_view property) const { return properties_.HasProperty(property); }
  bool isEmpty() const { return properties_.empty(); }
  void Clear() { properties_.Clear(); }

  const ShaderProperties& properties() const { return properties_; }

 private:
  ShaderProperties properties_;
};

// The properties a renderer draws with: the material's, overridden by the block's. Writes into
// `out`, reusing its storage. No material: the block alone.
void ResolveProperties(const Material* material, const MaterialPropertyBlock& block,
                       ShaderProperties& out);

}  // namespace engine
