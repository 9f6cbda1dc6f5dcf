#pragma once
// The DSP clock of an audio device that takes its samples in callbacks: samples() counts the
// frames handed to the device, exactly; Read() turns that into seconds that move on smoothly
// between callbacks.
//
// The frames of a callback are taken to play out over the buffer after it: Read gives the start
// of the last buffer plus the time since its callback, capped at one buffer, so it never passes
// the frames handed over. It never returns less than it did before, stands still while paused,
// and continues from where it stood when resumed (no jump by the paused time). Not thread-safe:
// the owner serialises calls (the SDL backend's SdlAudioOutput holds a mutex).

#include <cstdint>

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
  double LastBufferStart() const;

  int sampleRate_ = 48000;
  int bufferFrames_ = 256;
  std::int64_t samples_ = 0;
  std::int64_t lastCallbackNanos_ = 0;
  double lastRead_ = 0;
  bool paused_ = false;
};

}  // namespace engine
