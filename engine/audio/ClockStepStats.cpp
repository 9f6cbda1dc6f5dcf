/*
 * Keeps each difference between successive clock readings, and works out the median, maximum and
 * report from that list only when asked.
 */
#include "engine/audio/ClockStepStats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void ClockStepStats::Record(double seconds) {
  if (started_) {
    const double step = seconds - last_;
    // A repeated reading is a step of 0 and not counted here; a negative step is still stored
    // below, so it pulls the median down.
    if (step < 0) ++backwards_;
    steps_.push_back(step);
  }
  started_ = true;
  last_ = seconds;
}

double ClockStepStats::medianStepMs() const {
  if (steps_.empty()) return 0;
  // nth_element reorders its input, hence the copy. An even count gives the upper middle: steps of
  // 10 and 20 ms report 20.
  std::vector<double> sorted = steps_;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle * 1000.0;
}

double ClockStepStats::maxStepMs() const {
  return steps_.empty() ? 0 : *std::max_element(steps_.begin(), steps_.end()) * 1000.0;
}

std::string ClockStepStats::Report() const {
  char line[160];
  std::snprintf(line, sizeof line, "audio clock over %zu frames: steps median %.2f ms, max %.2f ms, backwards %d",
                steps_.size() + (started_ ? 1 : 0), medianStepMs(), maxStepMs(), backwards_);
  return line;
}

void ClockStepStats::Clear() { *this = ClockStepStats(); }

}  // namespace engine
