#include "engine/audio/DeviceDspClock.h"

#include <algorithm>

namespace engine {

void DeviceDspClock::SetFormat(int sampleRate, int bufferFrames) {
  sampleRate_ = std::max(1, sampleRate);
  bufferFrames_ = std::max(1, bufferFrames);
}

void DeviceDspClock::OnCallback(int frames, std::int64_t nowNanos) {
  if (frames <= 0) return;
  samples_ += frames;
  lastCallbackNanos_ = nowNanos;
}

double DeviceDspClock::LastBufferStart() const {
  return static_cast<double>(std::max<std::int64_t>(0, samples_ - bufferFrames_)) / sampleRate_;
}

double DeviceDspClock::Read(std::int64_t nowNanos) {
  if (paused_ || samples_ == 0) return lastRead_;
  const double elapsed = std::clamp(static_cast<double>(nowNanos - lastCallbackNanos_) * 1e-9, 0.0, bufferSeconds());
  lastRead_ = std::max(lastRead_, LastBufferStart() + elapsed);
  return lastRead_;
}

void DeviceDspClock::Pause(std::int64_t nowNanos) {
  if (paused_) return;
  Read(nowNanos);
  paused_ = true;
}

void DeviceDspClock::Resume(std::int64_t nowNanos) {
  if (!paused_) return;
  paused_ = false;
  // Pretend the last callback came just as long before now as the clock had already shown of it.
  const double shown = std::clamp(lastRead_ - LastBufferStart(), 0.0, bufferSeconds());
  lastCallbackNanos_ = nowNanos - static_cast<std::int64_t>(shown * 1e9);
}

}  // namespace engine
