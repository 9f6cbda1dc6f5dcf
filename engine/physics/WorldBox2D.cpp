#include "engine/physics/WorldBox2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Bounds2D BoundsOf(const Vec2 (&corners)[4]) {
  Bounds2D b{corners[0], corners[0]};
  for (const Vec2& c : corners) {
    b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
    b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
  }
  return b;
}

}  // namespace

WorldBox2D WorldBox2D::Place(const Mat4& m, Vec2 size, Vec2 offset) {
  WorldBox2D box;
  // Column-major: column 0 is the local x axis in the world, column 1 the y axis, 3 the origin.
  const Vec2 axisX{m.m[0][0], m.m[0][1]};
  const Vec2 axisY{m.m[1][0], m.m[1][1]};
  const Vec2 origin{m.m[3][0], m.m[3][1]};
  const float det = axisX.x * axisY.y - axisY.x * axisX.y;
  const bool usable = size.x > 0 && size.y > 0 && IsFinite(size) && IsFinite(offset) &&
                      IsFinite(axisX) && IsFinite(axisY) && IsFinite(origin) && det != 0 &&
                      std::isfinite(det);
  if (!usable) return box;

  box.hasArea_ = true;
  box.origin_ = origin;
  box.inverseColumnX_ = Vec2{axisY.y, -axisX.y} / det;
  box.inverseColumnY_ = Vec2{-axisY.x, axisX.x} / det;
  box.center_ = offset;
  box.halfSize_ = size * 0.5f;

  auto toWorld = [&](Vec2 local) { return origin + axisX * local.x + axisY * local.y; };
  // The bounds include the edge tolerance, so a grid built on them finds points on the edges.
  const Vec2 h = box.halfSize_ + Vec2{kEdgeTolerance, kEdgeTolerance};
  const Vec2 corners[4] = {toWorld(offset + Vec2{-h.x, -h.y}), toWorld(offset + Vec2{h.x, -h.y}),
                           toWorld(offset + Vec2{h.x, h.y}), toWorld(offset + Vec2{-h.x, h.y})};
  box.bounds_ = BoundsOf(corners);
  return box;
}

bool WorldBox2D::Contains(Vec2 p) const {
  if (!hasArea_) return false;
  const Vec2 rel = p - origin_;
  const Vec2 local = inverseColumnX_ * rel.x + inverseColumnY_ * rel.y;
  const Vec2 fromCenter = local - center_;
  // Written so that a NaN point compares false and is never inside.
  return std::fabs(fromCenter.x) <= halfSize_.x + kEdgeTolerance &&
         std::fabs(fromCenter.y) <= halfSize_.y + kEdgeTolerance;
}

}  // namespace engine
