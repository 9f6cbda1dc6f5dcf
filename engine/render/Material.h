#pragma once
// A material: a shader name and the named colour and float properties the shader reads.
//
// Renderers share materials through std::shared_ptr, so changing a shared material changes
// every renderer that uses it; per-renderer differences go in a MaterialPropertyBlock (or in a
// renderer's own copy, SpriteRenderer::material()). The shader name picks the backend's shader:
// "Sprites/Default" (texture times vertex colour times _Color), "Sprites/Shine" (adds a moving
// highlight scaled by _Shininess) and "Sprites/Outline" (an _Outline-wide border in
// _OutlineColor). Properties are plain data here; a backend that does not know a shader name
// draws with the default one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/ShaderProperties.h"

namespace engine {

namespace shader_name {
inline constexpr std::string_view kSpritesDefault = "Sprites/Default";
inline constexpr std::string_view kSpritesShine = "Sprites/Shine";
inline constexpr std::string_view kSpritesOutline = "Sprites/Outline";
}  // namespace shader_name

class Material {
 public:
  static std::shared_ptr<Material> Create(std::string name,
                                          std::string_view shader = shader_name::kSpritesDefault);
  // The material every sprite renderer starts with: "Sprites/Default" with a white _Color.
  // Shared by the whole process; give a renderer its own material instead of changing this one.
  static const std::shared_ptr<Material>& DefaultSprite();

  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  // A new material (with its own id) with this one's shader and properties.
  std::shared_ptr<Material> Clone(std::string name) const;

  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string_view shader) { shader_ = std::string(shader); }

  void SetColor(std::string_view property, Color value) { properties_.SetColor(property, value); }
  void SetFloat(std::string_view property, float value) { properties_.SetFloat(property, value); }
  // The value, or the fallback when the material does not set the property.
  Color GetColor(std::string_view property, Color fallback = Color::White()) const {
    return properties_.GetColor(property, fallback);
  }
  float GetFloat(std::string_view property, float fallback = 0.f) const {
    return properties_.GetFloat(property, fallback);
  }
  bool HasProperty(std::string_view property) const { return properties_.HasProperty(property); }

  // The main colour, "_Color".
  Color color() const { return GetColor(shader_property::kColor); }
  void SetColor(Color value) { SetColor(shader_property::kColor, value); }

  const ShaderProperties& properties() const { return properties_; }

 private:
  Material(std::string name, std::string_view shader);

  std::uint64_t id_;
  std::string name_;
  std::string shader_;
  ShaderProperties properties_;
};

}  // namespace engine
