#pragma once
// What an orthographic camera sees, as plain values, and the conversions between world
// coordinates and screen pixels. Pure functions, so they can be tested without a World and used
// by any backend.
//
// The view is centred on `position`, `orthographicSize` world units from the centre to the top
// edge, `aspect` (width / height) wide, and turned by `roll` degrees counter-clockwise: a camera
// rolled by +90 degrees shows the world turned by 90 degrees clockwise. Screen pixels have their
// origin at the bottom-left corner and y pointing up, like the Input module's touch positions.

#include "engine/core/Math.h"

namespace engine {

struct CameraView {
  float orthographicSize = 5.f;
  float aspect = 16.f / 9.f;
  Vec2 position;
  float roll = 0.f;  // degrees
  Color background = Color::Black();
  float depth = 0.f;

  // Width and height of the visible area in world units (height = 2 * orthographicSize).
  Vec2 viewSize() const { return {2.f * orthographicSize * aspect, 2.f * orthographicSize}; }

  // Conversions for a screen of `screenSize` pixels. They use the screen's own aspect, which the
  // backend keeps equal to `aspect`. World z is ignored; ScreenToWorld gives z = 0. A view or
  // screen without height maps everything to the screen's centre and the camera's position.
  Vec2 WorldToScreen(Vec3 world, Vec2 screenSize) const;
  Vec3 ScreenToWorld(Vec2 screen, Vec2 screenSize) const;

  // World space to OpenGL clip space (x and y in [-1, 1] across the view, using `aspect`). z is
  // flattened to 0: the draw list's order decides what is on top, not depth.
  Mat4 WorldToClip() const;
};

}  // namespace engine
