/*
 * Builds, combines and inverts 2D affine transforms, and reads scale and rotation back out of
 * their two axis columns, (a, b) and (c, d).
 */
#include "engine/ui/Affine2D.h"

#include <cmath>

namespace engine {

Affine2D Affine2D::TRS(Vec2 translation, float rotationDegrees, Vec2 scale) {
  if (rotationDegrees == 0) return {scale.x, 0, 0, scale.y, translation.x, translation.y};
  const float radians = rotationDegrees * math::kDeg2Rad;
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  // With 90 degrees and scale (2, 3) this gives about a=0, b=2, c=-3, d=0, so the local point (1,
  // 0) lands 2 above the translation.
  return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, translation.x, translation.y};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
  return {a * o.a + c * o.b,          b * o.a + d * o.b,
          a * o.c + c * o.d,          b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
}

bool Affine2D::Inverse(Affine2D& out) const {
  const float det = a * d - b * c;
  // On failure `out` is left untouched.
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  // Uses the inverted axes just written, so that (tx, ty) maps back to the origin. `out` must be a
  // different object, because out.d reads a after out.a is set.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

float Affine2D::scaleX() const { return std::sqrt(a * a + b * b); }
float Affine2D::scaleY() const { return std::sqrt(c * c + d * d); }
float Affine2D::rotationDegrees() const {
  // A mirrored x axis (a below 0, b = 0) goes on to atan2 and gives 180 degrees.
  if (b == 0 && a >= 0) return 0;
  return std::atan2(b, a) * math::kRad2Deg;
}

}  // namespace engine
