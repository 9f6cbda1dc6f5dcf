#pragma once
// The desktop backend's audio output: an SDL2 audio device fed by the shared mixer.
//
// Supports: stereo float output at the asked rate (48 kHz by default; the mixer follows if the
// device insists on another) with a small buffer (256 frames by default); pausing the device
// while the application is paused, so that the DSP clock stops with it. The DSP clock counts the
// sample frames handed to the device (samplesPlayed, exact) and, between callbacks, dspTime moves
// on with the monotonic clock, at most one buffer past the previous callback's start, never
// backwards, and without a jump when the device resumes.
//
// No device (SDL's audio cannot start, no device opens, or SDL_AUDIODRIVER=dummy): one warning,
// then the game runs silent with the DSP clock driven by the monotonic clock; Advance (called each
// frame) mixes the elapsed samples and drops them, so voices still end on time.
//
// Does not: choose among several devices, capture input, or change the buffer while open.

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/DeviceDspClock.h"

namespace engine {

struct SdlAudioSettings {
  int sampleRate = 48000;
  int bufferFrames = 256;
};

class SdlAudioOutput final : public AudioOutput {
 public:
  // Nanoseconds of a clock that never goes back (std::chrono::steady_clock by default).
  using MonotonicClock = std::function<std::int64_t()>;
  static std::int64_t SteadyNanoseconds();

  // Opens the default device. Never fails: without a device the output runs silent (see above).
  static std::unique_ptr<SdlAudioOutput> Open(SdlAudioSettings settings = {}, MonotonicClock clock = SteadyNanoseconds);
  // The silent output, without touching SDL (tests, benchmarks, tools).
  static std::unique_ptr<SdlAudioOutput> Silent(SdlAudioSettings settings = {}, MonotonicClock clock = SteadyNanoseconds);
  ~SdlAudioOutput() override;

  int sampleRate() const override { return sampleRate_; }
  int bufferLength() const override { return bufferFrames_; }
  std::int64_t samplesPlayed() const override;
  double dspTime() const override;

  // The DSP time at monotonic time `nanos` (on the MonotonicClock): what dspTime() reads then, but
  // unquantised for the silent output (which otherwise moves in whole samples at each Advance).
  // For a device it interpolates as dspTime() does, so `nanos` should be now or just before; the
  // window stamps its presses with it as it reads them.
  double DspTimeAt(std::int64_t nanos) const;
  // DspTimeAt now.
  double DspTimeNow() const { return DspTimeAt(clock_()); }

  bool hasDevice() const { return device_ != 0; }
  // "<driver>:<device>" of the open device (the system's default device, by its name when SDL
  // knows it), or "silent" without one.
  std::string deviceName() const override { return deviceName_; }
  // Seconds of one device buffer: the latency the configuration adds.
  double bufferSeconds() const { return static_cast<double>(bufferFrames_) / sampleRate_; }

  // The application pause: pauses the device (or the silent clock) and the DSP clock with it.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Each frame, on the frame thread: the silent output catches up with the monotonic clock.
  void Advance();

  // The device's callback: mixes `frames` stereo frames into `stereo` and counts them. Public so
  // that tests and benchmarks can drive it without a device.
  void Render(float* stereo, int frames);
  // Stops the device (callbacks end before this returns). Safe to call twice.
  void Close();

 private:
  SdlAudioOutput(SdlAudioSettings settings, MonotonicClock clock);
  bool OpenDevice(std::string* why);
  static void Callback(void* self, Uint8* stream, int bytes);
  void MixSilently(std::int64_t frames);

  MonotonicClock clock_;
  int sampleRate_;
  int bufferFrames_;
  SDL_AudioDeviceID device_ = 0;
  std::string deviceName_ = "silent";
  bool audioStarted_ = false;
  bool paused_ = false;

  // Moved on by the callback, read by the frame thread; the silent output moves it in Advance.
  mutable std::mutex clockMutex_;
  mutable DeviceDspClock dsp_;

  // The silent clock: samples at an anchor time, moved on by elapsed time.
  std::int64_t anchorNanos_ = 0;
  std::int64_t anchorSamples_ = 0;
  std::vector<float> scratch_;
};

}  // namespace engine
