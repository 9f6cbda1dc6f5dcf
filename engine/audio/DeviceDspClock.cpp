#include "engine/audio/DeviceDspClock.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

void DeviceDspClock::SetFormat(int sampleRate, int bufferFrames) {
  sampleRate_ = std::max(1, sampleRate);
  bufferFrames_ = std::max(1, bufferFrames);
}

std::int64_t DeviceDspClock::FramesToNanos(std::int64_t frames) const {
  // Whole seconds and the rest apart, so that days of output cannot overflow.
  return (frames / sampleRate_) * kNanosPerSecond + (frames % sampleRate_) * kNanosPerSecond / sampleRate_;
}

void DeviceDspClock::RememberSchedule(std::int64_t frameZeroNanos) {
  frameZeroNanos_[nextSchedule_] = frameZeroNanos;
  nextSchedule_ = (nextSchedule_ + 1) % kWindow;
  scheduleCount_ = std::min(scheduleCount_ + 1, kWindow);
}

void DeviceDspClock::OnCallback(int frames, std::int64_t nowNanos) {
  if (frames <= 0) return;
  RememberSchedule(nowNanos - FramesToNanos(samples_));  // this callback's frames start playing now
  samples_ += frames;
}

double DeviceDspClock::LastBufferStart() const {
  return static_cast<double>(std::max<std::int64_t>(0, samples_ - bufferFrames_)) / sampleRate_;
}

double DeviceDspClock::Interpolate(std::int64_t nowNanos) {
  const double handedOver = static_cast<double>(samples_) / sampleRate_;
  if (scheduleCount_ == 0) return handedOver;
  // A schedule whose frame 0 lies before this says the device should have asked for more by now:
  // the device does not keep it, and it is dropped for good.
  const std::int64_t earliestKept = nowNanos - FramesToNanos(samples_);
  const std::int64_t latest = frameZeroNanos_[(nextSchedule_ + kWindow - 1) % kWindow];
  std::int64_t frameZero = kDropped;
  for (std::size_t i = 0; i < scheduleCount_; ++i) {
    std::int64_t& schedule = frameZeroNanos_[i];
    if (schedule == kDropped) continue;
    if (schedule < earliestKept) {
      schedule = kDropped;
    } else if (frameZero == kDropped || schedule < frameZero) {
      frameZero = schedule;
    }
  }
  // Even the latest callback's schedule is overdue: the device is late right now.
  if (latest < earliestKept || frameZero == kDropped) return handedOver;
  return std::clamp(static_cast<double>(nowNanos - frameZero) * 1e-9, LastBufferStart(), handedOver);
}

double DeviceDspClock::Read(std::int64_t nowNanos) {
  if (paused_ || samples_ == 0) return lastRead_;
  lastRead_ = std::max(lastRead_, Interpolate(nowNanos));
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
  // The schedules from before the pause are void: the clock runs on from what it showed, as if
  // frame 0 had played that long before now.
  scheduleCount_ = 0;
  nextSchedule_ = 0;
  RememberSchedule(nowNanos - static_cast<std::int64_t>(lastRead_ * 1e9));
}

}  // namespace engine
