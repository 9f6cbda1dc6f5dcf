/*
 * Computes how far a point lies from the edge of each shape, negative inside. Strokes, polygons
 * and wedges all build on SegmentDistance, and the annulus is an intersection of two circle tests.
 * The functions share no state, so they can be called in any order.
 */
#include "tools/sprite_painter/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sprite_painter::shapes {
namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// The distance from p to the segment a-b.
float SegmentDistance(Point p, Point a, Point b) {
  const float ex = b.x - a.x, ey = b.y - a.y;
  const float wx = p.x - a.x, wy = p.y - a.y;
  const float lengthSquared = ex * ex + ey * ey;
  // The clamp keeps the nearest point on the segment, which gives strokes their round ends. When a
  // equals b the length is 0, and t = 0 measures to that point.
  const float t = lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.f, 1.f) : 0.f;
  return Length(wx - ex * t, wy - ey * t);
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.f; }

}  // namespace

float Circle(Point p, Point centre, float radius) { return Length(p.x - centre.x, p.y - centre.y) - radius; }

float Annulus(Point p, Point centre, float inner, float outer) {
  const float d = Length(p.x - centre.x, p.y - centre.y);
  return Intersect(d - outer, inner - d);
}

float RoundedBox(Point p, Point centre, float halfWidth, float halfHeight, float cornerRadius) {
  // The box is shrunk by the radius and grown back at the end. With half sizes 10 and 5, radius 2
  // and a point 12 to the right, qx is 4 and qy is -3, giving 4 - 2 = 2 outside.
  const float qx = std::abs(p.x - centre.x) - halfWidth + cornerRadius;
  const float qy = std::abs(p.y - centre.y) - halfHeight + cornerRadius;
  const float outside = Length(std::max(qx, 0.f), std::max(qy, 0.f));
  const float inside = std::min(std::max(qx, qy), 0.f);
  return outside + inside - cornerRadius;
}

float Segment(Point p, Point a, Point b, float halfWidth) { return SegmentDistance(p, a, b) - halfWidth; }

float Polygon(Point p, const std::vector<Point>& corners) {
  float nearest = 1e9f;
  bool inside = false;
  // Starting j at the last corner includes the closing edge. The crossing test divides by b.y -
  // a.y only when the ends lie on different sides of the ray, so it is never 0.
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const Point a = corners[i], b = corners[j];
    nearest = std::min(nearest, SegmentDistance(p, a, b));
    // Even-odd crossing test along a horizontal ray.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

float Wedge(Point p, Point centre, float fromDegrees, float toDegrees) {
  // Distance to the two bounding rays; inside when the angle lies between them.
  const float from = Radians(fromDegrees), to = Radians(toDegrees);
  const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
  // Adding two full turns before fmod keeps the result positive for ordinary angles, so a wedge
  // may cross 0: from 300 to 60 degrees spans 120, and a point at 0 has offset 60, inside.
  const float span = std::fmod(to - from + 4 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
  const float offset = std::fmod(angle - from + 4 * std::numbers::pi_v<float>, 2 * std::numbers::pi_v<float>);
  const float reach = 4096.f;
  const Point rayFrom{centre.x + std::cos(from) * reach, centre.y + std::sin(from) * reach};
  const Point rayTo{centre.x + std::cos(to) * reach, centre.y + std::sin(to) * reach};
  const float edge = std::min(SegmentDistance(p, centre, rayFrom), SegmentDistance(p, centre, rayTo));
  return offset <= span ? -edge : edge;
}

}  // namespace sprite_painter::shapes
