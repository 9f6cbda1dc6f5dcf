/*
 * Appends points at the back of a queue, expires them from the front and turns what is left into
 * parallel arrays for drawing.
 */
#include "engine/render/TrailPath.h"

#include "engine/render/DrawList.h"

namespace engine {

void TrailPath::DropOlderThan(double now, float lifetime) {
  // Stopping at the first young enough point relies on times being recorded in ascending order.
  while (!points_.empty() && now - points_.front().time > static_cast<double>(lifetime))
    points_.pop_front();
}

void TrailPath::Record(Vec3 position, double now, float minVertexDistance) {
  // This comes before the distance test, so even a tiny move within the same time is kept.
  if (!points_.empty() && points_.back().time == now) {
    points_.back().position = position;
    return;
  }
  if (points_.empty() || (position - points_.back().position).Length() >= minVertexDistance)
    points_.push_back({position, now});
}

void TrailPath::BuildStrip(double now, const Style& style, TrailStrip& out) const {
  out.points.clear();
  out.widths.clear();
  out.colors.clear();
  for (const TrailPoint& point : points_) {
    const float age = static_cast<float>(now - point.time);
    // With a lifetime of 5, a point aged 2 gets t = 0.4, so widths from 1 to 0 give 0.6. A
    // lifetime of 0 avoids the division and uses the start values.
    const float t = style.lifetime > 0 ? math::Clamp01(age / style.lifetime) : 0.f;
    out.points.push_back(point.position);
    out.widths.push_back(math::Lerp(style.startWidth, style.endWidth, t));
    out.colors.push_back(math::Lerp(style.startColor, style.endColor, t));
  }
}

}  // namespace engine
