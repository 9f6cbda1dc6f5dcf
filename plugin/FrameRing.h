// A single-producer, single-consumer ring of stereo float frames, each tagged with the song position
// (in source frames) it was rendered from.
//
// The render thread writes, the audio device callback reads; neither ever waits for the other.
// clear() is the one exception: it may only run while both sides are held off (the render thread is
// the caller and the audio output is locked), which is how a tempo change drops stale audio.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fmodex {

class FrameRing {
 public:
  explicit FrameRing(std::size_t capacityFrames);

  std::size_t capacity() const { return capacity_; }
  std::size_t freeFrames() const;      // producer side
  std::size_t readableFrames() const;  // consumer side

  // Producer: appends `frames` frames (at most freeFrames()).
  void write(const float* interleaved, const double* positions, std::size_t frames);

  // Consumer: moves up to `frames` frames into `interleaved`; returns how many. `lastPosition` gets
  // the position of the last frame read when at least one was.
  std::size_t read(float* interleaved, std::size_t frames, double& lastPosition);
  // Consumer: drops up to `frames` frames unheard, like read() without the copy; returns how many.
  std::size_t skip(std::size_t frames, double& lastPosition);

  // Position of the oldest unread frame, if any. Only while both sides are held off.
  std::optional<double> nextPosition() const;
  void clear();
  // How many times the ring was cleared: the consumer tells a ring emptied on purpose from one that ran dry.
  uint64_t clears() const { return clears_.load(std::memory_order_acquire); }

 private:
  std::size_t capacity_;
  std::vector<float> samples_;
  std::vector<double> positions_;
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> read_{0};
  std::atomic<uint64_t> clears_{0};
};

}  // namespace fmodex
