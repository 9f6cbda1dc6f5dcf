/*
 * Turns each callback into the time at which stream frame 0 would have played, keeps the latest of
 * these in a ring, and answers queries by scaling the time elapsed since the smallest one to
 * frames.
 */
#include "plugin/StreamClock.h"

#include <algorithm>
#include <chrono>

namespace fmodex {

int64_t StreamClock::steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void StreamClock::onCallback(uint64_t firstFrame, int64_t nowNanos) {
  // Whole seconds and the rest apart, so that hours of stream cannot overflow.
  const auto frames = static_cast<int64_t>(firstFrame);
  // At 48000 Hz, frame 72000 gives 1 s plus 24000 * 1e9 / 48000 = 500,000,000 ns.
  const int64_t offset = (frames / sampleRate_) * 1'000'000'000 + (frames % sampleRate_) * 1'000'000'000 / sampleRate_;
  frameZeroNanos_[next_] = nowNanos - offset;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
}

std::optional<double> StreamClock::frameAt(int64_t nanos) const {
  if (count_ == 0) return std::nullopt;
  // Until the ring has filled, the slots from count_ on still hold their initial zero, which could
  // win the minimum.
  const int64_t frameZero = *std::min_element(frameZeroNanos_.begin(), frameZeroNanos_.begin() + static_cast<std::ptrdiff_t>(count_));
  return static_cast<double>(nanos - frameZero) * 1e-9 * sampleRate_;
}

}  // namespace fmodex
