/*
 * Reduces click offsets to the figures that get printed. summarize makes one pass for the sum, the
 * extremes and the magnitudes, then hands the magnitudes to percentile and the samples to slope.
 * Both helpers need at least one value, which the early return for an empty set ensures.
 */
#include "tools/music_sync/SyncStatistics.h"

#include <algorithm>
#include <cmath>

namespace musicsync {
namespace {

// The value below which `fraction` of the sorted values lie (nearest rank).
double percentile(std::vector<double> values, double fraction) {
  // Sorts its own copy. For 150 values and 0.99, the rank is ceil(148.5) = 149, so index 148 is
  // returned; with fewer than 100 values it is the largest.
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double slope(const std::vector<OffsetSample>& samples) {
  double meanTime = 0;
  double meanOffset = 0;
  for (const OffsetSample& s : samples) {
    meanTime += s.timeSeconds;
    meanOffset += s.offsetSeconds;
  }
  meanTime /= static_cast<double>(samples.size());
  meanOffset /= static_cast<double>(samples.size());
  double covariance = 0;
  double variance = 0;
  for (const OffsetSample& s : samples) {
    covariance += (s.timeSeconds - meanTime) * (s.offsetSeconds - meanOffset);
    variance += (s.timeSeconds - meanTime) * (s.timeSeconds - meanTime);
  }
  // The variance is 0 for a single sample or equal times, where no slope exists.
  return variance > 0 ? covariance / variance : 0.0;
}

}  // namespace

SyncFigures summarize(const std::vector<OffsetSample>& samples) {
  SyncFigures figures;
  figures.count = samples.size();
  if (samples.empty()) return figures;
  std::vector<double> magnitudes;
  // Seeded from a sample, as a start of 0 would stay the minimum when all offsets are positive.
  figures.minimum = samples.front().offsetSeconds;
  figures.maximum = samples.front().offsetSeconds;
  for (const OffsetSample& s : samples) {
    figures.mean += s.offsetSeconds;
    figures.minimum = std::min(figures.minimum, s.offsetSeconds);
    figures.maximum = std::max(figures.maximum, s.offsetSeconds);
    magnitudes.push_back(std::fabs(s.offsetSeconds));
  }
  figures.mean /= static_cast<double>(samples.size());
  figures.p99Magnitude = percentile(magnitudes, 0.99);
  // From per second to per minute: offsets 0 at 0 s and 0.003 at 60 s give a slope of 0.00005, so
  // 0.003.
  figures.driftPerMinute = slope(samples) * 60.0;
  // Samples joined from several runs are not in time order, so front and back would not do.
  const auto [first, last] = std::minmax_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
    return a.timeSeconds < b.timeSeconds;
  });
  figures.spanSeconds = last->timeSeconds - first->timeSeconds;
  return figures;
}

}  // namespace musicsync
