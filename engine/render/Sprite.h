#pragma once
// A sprite: a rectangle of a texture, with a pivot and a scale from pixels to world units.
//
// The rectangle is in texture pixels with its origin at the bottom-left corner of the texture
// and y pointing up, like the world. The pivot is normalised inside the rectangle ((0, 0) the
// bottom-left corner, (1, 1) the top-right one) and is the point that sits on the node's
// position. The sprite's size in world units is its rectangle divided by pixelsPerUnit.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Texture coordinates of a sprite's rectangle. u runs from the left edge of the texture; v runs
// from the first stored row (the top of the image) downwards, so a backend that uploads
// Texture::pixels() as they are can use these values directly.
struct SpriteUv {
  float uLeft = 0, uRight = 1;
  float vTop = 0, vBottom = 1;
  bool operator==(const SpriteUv&) const = default;
};

class Sprite {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100.f;
  static constexpr Vec2 kCentrePivot{0.5f, 0.5f};

  struct Params {
    std::shared_ptr<Texture> texture{};
    PixelRect rect{};           // must lie inside the texture and not be empty
    Vec2 pivot = kCentrePivot;  // normalised within the rectangle
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    std::string name{};         // the texture's name when empty
  };

  // A sprite from its parameters; no texture, an empty rectangle, one outside the texture or a
  // pixelsPerUnit that is not positive is an error in the log and no sprite.
  static std::shared_ptr<Sprite> Create(Params params);
  // The whole texture as one sprite with the default pivot and pixelsPerUnit.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const PixelRect& rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const std::string& name() const { return name_; }

  // The rectangle's size in world units.
  Vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  SpriteUv uv() const;
  // The quad's corners in the node's local space (world units, pivot at the origin), in the
  // order bottom-left, bottom-right, top-right, top-left of the image. Flipping mirrors the
  // positions through the pivot, so the image appears mirrored with the same texture
  // coordinates per corner.
  std::array<Vec2, 4> LocalCorners(bool flipX = false, bool flipY = false) const;

 private:
  explicit Sprite(Params params);

  std::shared_ptr<Texture> texture_;
  PixelRect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
  std::string name_;
};

}  // namespace engine
