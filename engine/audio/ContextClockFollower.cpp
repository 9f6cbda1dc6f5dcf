/*
 * Observe only stores the latest pair of readings; Read extrapolates from that pair and remembers
 * the highest value given.
 */
#include "engine/audio/ContextClockFollower.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ContextClockFollower::Observe(double contextSeconds, double pageMs) {
  if (!std::isfinite(contextSeconds) || !std::isfinite(pageMs)) return;
  contextSeconds_ = contextSeconds;
  pageMs_ = pageMs;
  observed_ = true;
}

double ContextClockFollower::Read(double pageMs) {
  if (paused_ || !observed_ || !std::isfinite(pageMs)) return lastRead_;
  // A page moment before the observation adds 0, and one 250 ms after it adds 0.1 s.
  const double sincePage = std::clamp((pageMs - pageMs_) / 1000.0, 0.0, kMaxAheadSeconds);
  lastRead_ = std::max(lastRead_, contextSeconds_ + sincePage);
  return lastRead_;
}

}  // namespace engine
