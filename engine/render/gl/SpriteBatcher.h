#pragma once
// Turns a frame's drawing (world sprites, trails, screen-space quads and glyphs) into one vertex
// buffer, one index buffer and a short list of batches, so that the GL renderer draws a frame in
// a few draw calls instead of one per sprite. Pure CPU work: no GL here, so it is tested and
// benchmarked without a display.
//
// Supports: the three sprite shaders (picked by the material's shader name; unknown names draw
// with the default one), the renderer's tint times the material's "_Color", "_Shininess" for the
// shine shader, "_Outline" (width in texture pixels) and "_OutlineColor" for the outline shader
// (the quad grows by the outline width so that the border also shows around sprites that fill
// their rectangle), flipped sprites, trails as strips of quads with a colour and width per
// point, rotated screen quads. Does not: cull off-screen quads, or sort (the draw list's order is
// kept; consecutive quads with the same shader, texture and space share a batch).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Texture;

enum class SpriteShader : std::uint8_t { Default, Shine, Outline };
SpriteShader SpriteShaderForName(std::string_view shaderName);

// World quads are drawn through the camera, screen quads in screen pixels.
enum class DrawSpace : std::uint8_t { World, Screen };

// What a batch samples: a texture, the glyph atlas, or (neither) plain white.
struct BatchTexture {
  const Texture* texture = nullptr;
  bool glyphAtlas = false;
  bool operator==(const BatchTexture&) const = default;
};

struct SpriteVertex {
  float x = 0, y = 0;   // world units or screen pixels, depending on the batch's space
  float u = 0, v = 0;
  std::uint8_t color[4] = {255, 255, 255, 255};
  float shininess = 0;
  float outlineTexels = 0;
  float uvRect[4] = {0, 0, 1, 1};  // uLeft, vTop, uRight, vBottom of the sprite's own rectangle
  std::uint8_t outlineColor[4] = {255, 255, 255, 255};
};

struct SpriteBatch {
  SpriteShader shader = SpriteShader::Default;
  DrawSpace space = DrawSpace::World;
  BatchTexture texture;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class SpriteBatcher {
 public:
  // Forgets the previous frame, keeping the storage.
  void Clear();

  // Every command of the list, in order; world commands only when the list has a camera.
  void AddDrawList(const DrawList& list);
  void AddSprite(const DrawCommand& command);
  void AddTrail(const TrailStrip& strip, const DrawCommand& command);
  // A UI image; without a sprite a solid quad of its colour.
  void AddScreenQuad(const UiQuad& quad);
  // A glyph of the atlas at a screen rectangle, turned counterclockwise about `pivot` (the
  // label's centre) when rotationDegrees is not 0.
  void AddGlyph(const ScreenRect& rect, const SpriteUv& uv, Color color, float rotationDegrees = 0, Vec2 pivot = {});

  const std::vector<SpriteVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<SpriteBatch>& batches() const { return batches_; }

 private:
  struct QuadStyle {
    Color color = Color::White();
    float shininess = 0;
    float outlineTexels = 0;
    Color outlineColor = Color::White();
    SpriteUv rect;
  };

  // A screen quad with a slice border, as nine pieces of its sprite.
  void AddSlicedScreenQuad(const UiQuad& quad, const Sprite& sprite);
  void UseBatch(SpriteShader shader, DrawSpace space, BatchTexture texture);
  void AddQuad(const std::array<Vec2, 4>& positions, const std::array<Vec2, 4>& uvs, const QuadStyle& style);
  SpriteVertex MakeVertex(Vec2 position, Vec2 uv, const QuadStyle& style) const;

  std::vector<SpriteVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<SpriteBatch> batches_;
};

}  // namespace engine
