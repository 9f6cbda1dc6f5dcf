/*
 * Calls the fill callback from a thread that the constructor starts, once per buffer period, until
 * the destructor sets a flag and joins the thread.
 */
#include "plugin/NullAudioOutput.h"

#include <chrono>

namespace fmodex {

NullAudioOutput::NullAudioOutput(int sampleRate, int bufferFrames, FillCallback fill)
    : sampleRate_(sampleRate),
      bufferFrames_(bufferFrames),
      fill_(std::move(fill)),
      buffer_(static_cast<std::size_t>(bufferFrames) * 2),
      thread_([this] { run(); }) {}

NullAudioOutput::~NullAudioOutput() {
  stopping_ = true;
  thread_.join();
}

void NullAudioOutput::run() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
      static_cast<double>(bufferFrames_) / sampleRate_));
  auto deadline = Clock::now();
  while (!stopping_) {
    {
      // Held for the whole fill, so lock() waits for a running callback and holds off the next.
      std::lock_guard lock(mutex_);
      fill_(buffer_.data(), static_cast<std::size_t>(bufferFrames_));
    }
    // Stepping from the old deadline, not from now, keeps late wake-ups from adding up.
    deadline += period;
    // After a long stall (a suspended process), start counting again instead of catching up in a burst.
    if (Clock::now() - deadline > 4 * period) deadline = Clock::now();
    std::this_thread::sleep_until(deadline);
  }
}

}  // namespace fmodex
