/*
 * Two counters of frames written and read only grow between clears, and their difference is the
 * fill level; a slot is a counter modulo the capacity. Each side stores only its own counter, with
 * release, and loads the other's with acquire, which makes the copied samples visible without a
 * lock.
 */
#include "plugin/FrameRing.h"

#include <algorithm>

namespace fmodex {

FrameRing::FrameRing(std::size_t capacityFrames)
    : capacity_(std::max<std::size_t>(capacityFrames, 1)), samples_(capacity_ * 2), positions_(capacity_) {}

std::size_t FrameRing::freeFrames() const {
  // With capacity 4, written 10 and read 7, 3 frames are unread and 1 is free. The acquire ensures
  // the consumer has finished with a slot before it is reused.
  return capacity_ - static_cast<std::size_t>(written_.load(std::memory_order_relaxed) -
                                              read_.load(std::memory_order_acquire));
}

std::size_t FrameRing::readableFrames() const {
  return static_cast<std::size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

void FrameRing::write(const float* interleaved, const double* positions, std::size_t frames) {
  const uint64_t start = written_.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t slot = static_cast<std::size_t>((start + i) % capacity_);
    samples_[slot * 2] = interleaved[i * 2];
    samples_[slot * 2 + 1] = interleaved[i * 2 + 1];
    positions_[slot] = positions[i];
  }
  // Published only after the copy, so the consumer never sees a half-written frame.
  written_.store(start + frames, std::memory_order_release);
}

std::size_t FrameRing::read(float* interleaved, std::size_t frames, double& lastPosition) {
  const uint64_t start = read_.load(std::memory_order_relaxed);
  const std::size_t count = std::min(frames, readableFrames());
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t slot = static_cast<std::size_t>((start + i) % capacity_);
    interleaved[i * 2] = samples_[slot * 2];
    interleaved[i * 2 + 1] = samples_[slot * 2 + 1];
    lastPosition = positions_[slot];
  }
  read_.store(start + count, std::memory_order_release);
  return count;
}

std::size_t FrameRing::skip(std::size_t frames, double& lastPosition) {
  const uint64_t start = read_.load(std::memory_order_relaxed);
  const std::size_t count = std::min(frames, readableFrames());
  // Skipping 4 frames from counter 10 reports the position of frame 13; with nothing to skip,
  // lastPosition keeps its value.
  if (count > 0) lastPosition = positions_[static_cast<std::size_t>((start + count - 1) % capacity_)];
  read_.store(start + count, std::memory_order_release);
  return count;
}

std::optional<double> FrameRing::nextPosition() const {
  if (readableFrames() == 0) return std::nullopt;
  return positions_[static_cast<std::size_t>(read_.load() % capacity_)];
}

void FrameRing::clear() {
  written_.store(0);
  read_.store(0);
  // Counted last, so a consumer that sees the new count also sees the emptied ring.
  clears_.fetch_add(1, std::memory_order_release);
}

}  // namespace fmodex
