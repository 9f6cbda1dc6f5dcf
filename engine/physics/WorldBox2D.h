#pragma once
// A collider's box placed in the world. The box is the local rectangle centred on `offset` with
// the given size, mapped through the x/y part of its node's world matrix: a rotated and scaled
// rectangle, or a parallelogram under a rotated parent with a non-uniform scale. Rotation about
// x or y (not used by a 2D game) flattens it onto the screen plane the way it would be drawn.
//
// Containment is tested in the box's own space, so rotated boxes cost the same as aligned ones.
// The boundary counts as inside, with a tolerance of kEdgeTolerance local units so that a point
// computed on an edge of a rotated box is not lost to float rounding.

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle in world space.
struct Bounds2D {
  Vec2 min;
  Vec2 max;
};

class WorldBox2D {
 public:
  static constexpr float kEdgeTolerance = 1e-4f;

  // An empty box: it contains no point.
  WorldBox2D() = default;
  static WorldBox2D Place(const Mat4& localToWorld, Vec2 size, Vec2 offset);

  bool Contains(Vec2 worldPoint) const;
  // False when the box has no area in the world (zero or negative size, a zero scale, or a
  // transform that is not finite); such a box contains nothing.
  bool HasArea() const { return hasArea_; }
  // The world-space rectangle around the box and its edge tolerance; meaningful only when
  // HasArea().
  const Bounds2D& bounds() const { return bounds_; }

 private:
  bool hasArea_ = false;
  Bounds2D bounds_;
  // World to box space: local = inverse * (world - origin), then compared with the half size.
  Vec2 origin_;
  Vec2 inverseColumnX_;
  Vec2 inverseColumnY_;
  Vec2 center_;
  Vec2 halfSize_;
};

}  // namespace engine
