#pragma once
// The points a trail has left behind: world positions stamped with the game time at which they
// were recorded, oldest first. Pure bookkeeping without a World, so ageing can be tested with
// exact times; TrailRenderer feeds it once per drawn frame.
//
// A point lives for `lifetime` seconds: it is dropped once its age (now - its time) is greater
// than the lifetime. A new point is recorded when the position has moved at least
// `minVertexDistance` from the newest point; a second record at the same time moves the newest
// point instead of adding one, so sampling twice in a frame does no harm.

#include <deque>

#include "engine/core/Math.h"

namespace engine {

struct TrailPoint {
  Vec3 position;
  double time = 0;
};

struct TrailStrip;

class TrailPath {
 public:
  void DropOlderThan(double now, float lifetime);
  void Record(Vec3 position, double now, float minVertexDistance);
  void Clear() { points_.clear(); }

  const std::deque<TrailPoint>& points() const { return points_; }
  size_t size() const { return points_.size(); }

  // Widths and colours per point, interpolated by age: a point of age 0 gets the start values, a
  // point as old as the lifetime the end values. Fills `out`, reusing its storage.
  struct Style {
    float lifetime = 5.f;
    float startWidth = 1.f, endWidth = 1.f;
    Color startColor = Color::White(), endColor = Color::White();
  };
  void BuildStrip(double now, const Style& style, TrailStrip& out) const;

 private:
  std::deque<TrailPoint> points_;
};

}  // namespace engine
