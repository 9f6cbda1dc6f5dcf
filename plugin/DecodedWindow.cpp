/*
 * Stores each song frame at its number modulo the capacity, so moving begin_ and end_ is enough to
 * drop or forget frames.
 */
#include "plugin/DecodedWindow.h"

#include <algorithm>

namespace fmodex {

DecodedWindow::DecodedWindow(std::size_t capacityFrames)
    : capacity_(std::max<std::size_t>(capacityFrames, 1)), samples_(capacity_ * kChannels) {}

std::size_t DecodedWindow::roomKeeping(int64_t keepFrom) const {
  // Holding [50, 150) with capacity 100 and keepFrom 120, 30 frames are kept and 70 fit.
  const int64_t kept = end_ - std::clamp(keepFrom, begin_, end_);
  return capacity_ - static_cast<std::size_t>(kept);
}

void DecodedWindow::append(const int16_t* interleaved, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t at = slot(end_ + static_cast<int64_t>(i)) * kChannels;
    samples_[at] = interleaved[i * kChannels];
    samples_[at + 1] = interleaved[i * kChannels + 1];
  }
  end_ += static_cast<int64_t>(frames);
  begin_ = std::max(begin_, end_ - static_cast<int64_t>(capacity_));
}

void DecodedWindow::restartAt(int64_t frame) {
  begin_ = frame;
  end_ = frame;
}

}  // namespace fmodex
