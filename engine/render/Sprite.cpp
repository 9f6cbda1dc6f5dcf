/*
 * Checks a sprite's parameters once, at creation, and derives its texture coordinates and quad
 * corners from them on request. Both creation paths end in Create, so the later divisions by
 * texture size and pixelsPerUnit can rely on its checks.
 */
#include "engine/render/Sprite.h"

#include <sstream>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string RectText(const PixelRect& r) {
  std::ostringstream text;
  text << "(x " << r.x << ", y " << r.y << ", " << r.width << " x " << r.height << ")";
  return text.str();
}

std::string FloatText(float v) {
  std::ostringstream text;
  text << v;
  return text.str();
}

// Touching the far edge is allowed: x 32 with width 32 fits a texture 64 wide. A NaN in any field
// fails its comparison, so the rectangle is rejected.
bool RectInsideTexture(const PixelRect& r, const Texture& t) {
  return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
         r.x + r.width <= static_cast<float>(t.width()) &&
         r.y + r.height <= static_cast<float>(t.height());
}

}  // namespace

Sprite::Sprite(Params params)
    : texture_(std::move(params.texture)), rect_(params.rect), pivot_(params.pivot),
      pixelsPerUnit_(params.pixelsPerUnit), name_(std::move(params.name)) {}

std::shared_ptr<Sprite> Sprite::Create(Params params) {
  if (!params.texture) {
    const std::string label = params.name.empty() ? "A sprite" : "Sprite '" + params.name + "'";
    Log::Error(label + " was not made: it has no texture; load one first (Texture::LoadPng)");
    return nullptr;
  }
  // Filled in before the remaining checks so that their messages can name the sprite.
  if (params.name.empty()) params.name = params.texture->name();
  if (!RectInsideTexture(params.rect, *params.texture)) {
    Log::Error("Sprite '" + params.name + "' was not made: its rectangle " + RectText(params.rect) +
               " is empty or reaches outside its " + std::to_string(params.texture->width()) +
               "x" + std::to_string(params.texture->height()) + " texture");
    return nullptr;
  }
  // Written as a negation so that NaN is refused too.
  if (!(params.pixelsPerUnit > 0)) {
    Log::Error("Sprite '" + params.name + "' was not made: pixelsPerUnit is " +
               FloatText(params.pixelsPerUnit) + "; it must be greater than 0");
    return nullptr;
  }
  // The constructor is private, which std::make_shared could not call.
  return std::shared_ptr<Sprite>(new Sprite(std::move(params)));
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  Params params;
  // With a null texture the rectangle stays empty and Create reports the missing texture. The size
  // must be read before the pointer is moved away.
  if (texture) params.rect = {0, 0, texture->size().x, texture->size().y};
  params.texture = std::move(texture);
  return Create(std::move(params));
}

SpriteUv Sprite::uv() const {
  const Vec2 size = texture_->size();
  // Turns y-up pixels into v running downwards: in a texture 200 high, a rectangle at y 50 with
  // height 50 gets vTop 0.5 and vBottom 0.75.
  return {rect_.x / size.x, (rect_.x + rect_.width) / size.x,
          (size.y - rect_.y - rect_.height) / size.y, (size.y - rect_.y) / size.y};
}

std::array<Vec2, 4> Sprite::LocalCorners(bool flipX, bool flipY) const {
  const Vec2 size = worldSize();
  // A 200 x 100 rectangle at 100 pixels per unit with pivot (0, 0) spans x 0 to 2; flipX makes it
  // 0 to -2. A single flip also reverses the winding of the corners.
  const float left = -pivot_.x * size.x, right = (1 - pivot_.x) * size.x;
  const float bottom = -pivot_.y * size.y, top = (1 - pivot_.y) * size.y;
  const float sx = flipX ? -1.f : 1.f, sy = flipY ? -1.f : 1.f;
  return {Vec2{left * sx, bottom * sy}, Vec2{right * sx, bottom * sy}, Vec2{right * sx, top * sy},
          Vec2{left * sx, top * sy}};
}

}  // namespace engine
