#pragma once
// The DSP clock of an audio device that takes its samples in callbacks: samples() counts the
// frames handed to the device, exactly; Read() turns that into seconds that move on smoothly
// between callbacks.
//
// The frames of a callback are taken to play out over the buffer after it. A callback can run late
// but never early, so each recent callback implies a schedule (when frame 0 would have played) and
// the earliest of them marks the device's pace best; a busy machine that wakes the latest callback
// a few milliseconds late then does not hold the clock back by as much. Read follows the earliest
// schedule of the window that the device still keeps: one by which the device should already have
// asked for more than it was handed is dropped for good (the device runs slower than its rate, or
// stalled), and when even the latest callback's schedule says so, the device is late right now and
// Read stops at the frames handed over. It never returns less than it did before, nor less than the
// start of the last buffer, stands still while paused, and continues from where it stood when
// resumed (no jump by the paused time). Not thread-safe: the owner serialises calls (the SDL
// backend's SdlAudioOutput holds a mutex).

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace engine {

class DeviceDspClock {
 public:
  DeviceDspClock(int sampleRate, int bufferFrames) { SetFormat(sampleRate, bufferFrames); }
  // Rate and frames per buffer as the device opened.
  void SetFormat(int sampleRate, int bufferFrames);

  // The device took `frames` frames at monotonic time `nowNanos`.
  void OnCallback(int frames, std::int64_t nowNanos);
  std::int64_t samples() const { return samples_; }
  // Seconds of output at monotonic time `nowNanos`.
  double Read(std::int64_t nowNanos);

  void Pause(std::int64_t nowNanos);
  void Resume(std::int64_t nowNanos);
  bool paused() const { return paused_; }
  double bufferSeconds() const { return static_cast<double>(bufferFrames_) / sampleRate_; }

 private:
  // About a third of a second of 256-frame buffers at 48 kHz: long enough to hold an on-time
  // callback on a busy machine, short enough that a device's drift against the clock stays far
  // below a millisecond.
  static constexpr std::size_t kWindow = 64;
  static constexpr std::int64_t kDropped = std::numeric_limits<std::int64_t>::min();  // a schedule found overdue

  double LastBufferStart() const;
  std::int64_t FramesToNanos(std::int64_t frames) const;
  void RememberSchedule(std::int64_t frameZeroNanos);
  // Seconds at `nowNanos` by the earliest kept schedule, at most the frames handed over.
  double Interpolate(std::int64_t nowNanos);

  int sampleRate_ = 48000;
  int bufferFrames_ = 256;
  std::int64_t samples_ = 0;
  double lastRead_ = 0;
  bool paused_ = false;
  std::array<std::int64_t, kWindow> frameZeroNanos_{};  // per recent callback: when frame 0 would have played
  std::size_t scheduleCount_ = 0;
  std::size_t nextSchedule_ = 0;
};

}  // namespace engine
