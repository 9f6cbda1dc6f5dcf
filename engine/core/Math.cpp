/*
 * Implements the rotation, matrix and interpolation arithmetic behind the node transforms. Angles
 * enter and leave in degrees and are converted to radians for the trigonometry. Products of
 * quaternions and of matrices apply the right-hand operand first, so a parent's transform stands
 * on the left of its child's.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  float len = axis.Length();
  // A zero axis has no direction to normalise, so the result is no rotation. Otherwise 90 degrees
  // about z gives (0, 0, 0.707, 0.707), from the sine and cosine of 45.
  if (len == 0) return {};
  axis = axis / len;
  float half = degrees * math::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::FromEuler(Vec3 d) {
  // Roll about z first, then pitch about x, then yaw about y: q = qy * qx * qz.
  Quat qx = AngleAxis(d.x, {1, 0, 0});
  Quat qy = AngleAxis(d.y, {0, 1, 0});
  Quat qz = AngleAxis(d.z, {0, 0, 1});
  return qy * qx * qz;
}

namespace {
float WrapDegrees(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to stay
  // inside [0, 360).
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler (y * x * z order), from the rotation matrix.
  float sx = 2 * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = math::Clamp(sx, -1.f, 1.f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {
    // With pitch near 90 or -90 degrees, yaw and roll turn about the same axis and cannot be told
    // apart. The whole turn is given to yaw and roll is set to 0.
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  return {WrapDegrees(ex * math::kRad2Deg), WrapDegrees(ey * math::kRad2Deg),
          WrapDegrees(ez * math::kRad2Deg)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  // Rotates without building a matrix: the short form of q * v * inverse(q), which holds only for
  // a unit quaternion.
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.f;
  return v + t * w + Vec3::Cross(u, t);
}

// Scales, then rotates, then translates. With translation (1, 0, 0), 90 degrees about z and scale
// 2, the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (1, 2, 0).
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = (2 * (xy + wz)) * s.x;
  r.m[0][2] = (2 * (xz - wy)) * s.x;
  r.m[1][0] = (2 * (xy - wz)) * s.y;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = (2 * (yz + wx)) * s.y;
  r.m[2][0] = (2 * (xz + wy)) * s.z;
  r.m[2][1] = (2 * (yz - wx)) * s.z;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::AffineInverse() const {
  // Inverse of the upper 3x3 by cofactors, then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 r;
  if (det == 0) return r;  // degenerate (zero scale): identity rather than NaNs
  float inv = 1.f / det;
  r.m[0][0] = A * inv;
  r.m[0][1] = B * inv;
  r.m[0][2] = C * inv;
  r.m[1][0] = -(b * i - c * h) * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = -(a * h - b * g) * inv;
  r.m[2][0] = (b * f - c * e) * inv;
  r.m[2][1] = -(a * f - c * d) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  // The inverse must undo the translation after undoing rotation and scale, so the offset goes
  // through the inverted 3x3 first. For scale 2 and translation 4 this gives scale 0.5 and
  // translation -2, taking 6 back to 1.
  Vec3 t = r.TransformVector(Translation());
  r.m[3][0] = -t.x;
  r.m[3][1] = -t.y;
  r.m[3][2] = -t.z;
  return r;
}

namespace math {

float RoundToEven(float v) { return std::nearbyint(v); }  // default FE_TONEAREST: halves to even

// The rounded value must fit in an int; the cast is undefined beyond that range.
int RoundToEvenInt(float v) { return static_cast<int>(std::nearbyint(v)); }

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Turns ua towards ub within their common plane and scales by the interpolated length. From (1, 0,
// 0) to (0, 3, 0) at t = 0.5 the angle is 45 degrees and the length 2, giving about (1.41, 1.41,
// 0).
Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  float la = a.Length(), lb = b.Length();
  // A zero vector has no direction to turn from or to.
  if (la == 0 || lb == 0) return Lerp(a, b, t);
  Vec3 ua = a / la, ub = b / lb;
  float dot = Clamp(Vec3::Dot(ua, ub), -1.f, 1.f);
  float theta = std::acos(dot);
  float length = la + (lb - la) * t;
  // For nearly equal directions the orthogonal part is too short to normalise reliably, and a
  // straight blend is indistinguishable.
  if (theta < 1e-5f) return Lerp(ua, ub, t) * length;
  Vec3 axisRef = ub - ua * dot;  // ub's part orthogonal to ua
  if (axisRef.Length() < 1e-6f) {
    // Opposite directions: turn through any perpendicular (prefer the screen plane).
    axisRef = Vec3::Cross({0, 0, 1}, ua);
    // The first cross product vanishes when ua lies along z, so the x axis serves instead.
    if (axisRef.Length() < 1e-6f) axisRef = Vec3::Cross({1, 0, 0}, ua);
  }
  axisRef = axisRef / axisRef.Length();
  float angle = theta * t;
  return (ua * std::cos(angle) + axisRef * std::sin(angle)) * length;
}

bool Approximately(float a, float b) {
  // The tolerance is 8e-6 up to magnitude 8 and grows in proportion beyond it: at 100 it is 1e-4.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

}  // namespace math
}  // namespace engine
