/*
 * Measures a tap run by its median and spread, then accepts the median as the offset or explains
 * the refusal.
 */
#include "game/base/Calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pivot {
namespace {

// Sorts its own copy. Needs at least one value, as an empty vector would be indexed out of range.
// An even count averages the middle pair: 10, 12, 14, 90 give 13.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

std::string Ms(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

Calibration Calibration::FromTapOffsets(std::vector<double> offsetsMs) {
  Calibration result;
  // Must come before the medians, since a NaN breaks the ordering std::sort relies on; dropped
  // taps do not count towards kMinTaps either.
  std::erase_if(offsetsMs, [](double offset) { return !std::isfinite(offset); });
  result.taps_ = static_cast<int>(offsetsMs.size());
  if (offsetsMs.empty()) {
    result.refusal_ = "no taps: tap along with the click " + std::to_string(kMinTaps) + " times or more, then try again";
    return result;
  }
  const double median = Median(offsetsMs);
  std::vector<double> deviations;
  deviations.reserve(offsetsMs.size());
  for (double offset : offsetsMs) deviations.push_back(std::fabs(offset - median));
  // Offsets 10, 12, 14, 90 lie 3, 1, 1, 77 from their median 13, a spread of 2.
  result.spreadMs_ = Median(std::move(deviations));
  if (result.taps_ < kMinTaps) {
    result.refusal_ = "too few taps (" + std::to_string(result.taps_) + "): tap along with the click at least " +
                      std::to_string(kMinTaps) + " times, then try again";
  } else if (result.spreadMs_ > kMaxSpreadMs) {
    result.refusal_ = "the taps were too unsteady (spread " + Ms(result.spreadMs_) + " ms, at most " + Ms(kMaxSpreadMs) +
                      " ms): tap evenly with the click and try again";
  } else {
    result.offsetMs_ = median;
  }
  return result;
}

}  // namespace pivot
