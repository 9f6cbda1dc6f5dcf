/*
 * Computes its figures afresh from the stored seconds at each call and converts to milliseconds
 * last.
 */
#include "game/base/TapOffsets.h"

#include <cmath>

namespace pivot {

double TapOffsets::MeanMs() const {
  if (offsets_.empty()) return 0;
  double sum = 0;
  for (double offset : offsets_) sum += offset;
  return sum / static_cast<double>(offsets_.size()) * 1000.0;
}

double TapOffsets::SpreadMs() const {
  if (offsets_.size() < 2) return 0;
  // Back to seconds, the unit of the offsets. Offsets of 0.01 and 0.03 s have mean 0.02 and spread
  // 10 ms.
  const double mean = MeanMs() / 1000.0;
  double squares = 0;
  for (double offset : offsets_) squares += (offset - mean) * (offset - mean);
  return std::sqrt(squares / static_cast<double>(offsets_.size())) * 1000.0;
}

double TapOffsets::MeanAbsoluteMs() const {
  if (offsets_.empty()) return 0;
  double sum = 0;
  // Offsets of -0.02 and 0.02 s give 20 ms here, where MeanMs gives 0.
  for (double offset : offsets_) sum += std::abs(offset);
  return sum / static_cast<double>(offsets_.size()) * 1000.0;
}

}  // namespace pivot
