/*
 * Converts between world units, screen pixels and clip space. World to screen subtracts the camera
 * position, undoes the roll, scales and moves the origin to the screen's corner; screen to world
 * runs the same steps backwards.
 */
#include "engine/render/CameraView.h"

namespace engine {
namespace {

Vec2 Rotate(Vec2 v, float degrees) {
  const float radians = degrees * math::kDeg2Rad;
  const float c = math::Cos(radians), s = math::Sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Screen pixels per world unit, from the view height; 0 when either has no height.
float PixelsPerUnit(float orthographicSize, Vec2 screenSize) {
  if (!(orthographicSize > 0) || !(screenSize.y > 0)) return 0.f;
  // With orthographicSize 5 on a screen 1920 pixels high this is 1920 / 10 = 192 pixels per unit.
  return screenSize.y / (2.f * orthographicSize);
}

}  // namespace

Vec2 CameraView::WorldToScreen(Vec3 world, Vec2 screenSize) const {
  const Vec2 inView = Rotate(world.xy() - position, -roll);
  return screenSize * 0.5f + inView * PixelsPerUnit(orthographicSize, screenSize);
}

Vec3 CameraView::ScreenToWorld(Vec2 screen, Vec2 screenSize) const {
  const float pixelsPerUnit = PixelsPerUnit(orthographicSize, screenSize);
  // Zero marks a view or screen without height, and dividing by it below would give no usable
  // point.
  if (pixelsPerUnit == 0) return Vec3(position);
  const Vec2 inView = (screen - screenSize * 0.5f) / pixelsPerUnit;
  return Vec3(position + Rotate(inView, roll));
}

Mat4 CameraView::WorldToClip() const {
  // clip = scale(1 / half view) * rotate(-roll) * translate(-position)
  const Vec2 half = viewSize() * 0.5f;
  if (!(half.x > 0) || !(half.y > 0)) return Mat4{};  // nothing sensible to show
  const float radians = -roll * math::kDeg2Rad;
  const float c = math::Cos(radians), s = math::Sin(radians);
  Mat4 m;
  // The first index is the column: m[3] holds the translation, already rotated and scaled because
  // the move by -position is applied first.
  m.m[0][0] = c / half.x;
  m.m[1][0] = -s / half.x;
  m.m[3][0] = (-c * position.x + s * position.y) / half.x;
  m.m[0][1] = s / half.y;
  m.m[1][1] = c / half.y;
  m.m[3][1] = (-s * position.x - c * position.y) / half.y;
  m.m[2][2] = 0.f;
  return m;
}

}  // namespace engine
