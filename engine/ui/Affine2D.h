#pragma once
// A 2D affine transform, the kind every user-interface element has: from its own local space
// (canvas units, origin at its pivot) to screen pixels. Points map as
//   x' = a*x + c*y + tx,  y' = b*x + d*y + ty
// so (a, b) is where the local x axis goes and (c, d) where the local y axis goes.

#include "engine/core/Math.h"

namespace engine {

struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D Identity() { return {}; }
  static Affine2D Translation(Vec2 offset) { return {1, 0, 0, 1, offset.x, offset.y}; }
  static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Translation, then rotation (degrees, counterclockwise), then scale, applied to a point in the
  // order scale, rotate, translate.
  static Affine2D TRS(Vec2 translation, float rotationDegrees, Vec2 scale);

  // The transform that applies `inner` first, then this one.
  Affine2D operator*(const Affine2D& inner) const;
  Vec2 TransformPoint(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The inverse; a transform that squashes space flat (scale 0) has none and gives false.
  bool Inverse(Affine2D& out) const;

  // How long one local unit along each axis becomes, and the angle of the local x axis.
  float scaleX() const;
  float scaleY() const;
  float rotationDegrees() const;

  bool operator==(const Affine2D&) const = default;
};

}  // namespace engine
