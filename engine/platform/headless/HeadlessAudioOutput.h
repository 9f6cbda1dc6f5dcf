#pragma once
// The headless backend's audio output: no device, a DSP clock that the Engine advances by each
// frame's exact dt, and the mix of every frame kept for tests to read.
//
// Supports: the whole AudioOutput interface, the shared mixer, application pause.
// Does not: play anything audible, or model device latency (bufferLength is only reported).
//
// The clock counts whole samples. A frame of dt seconds adds dt * rate samples plus the fraction
// carried over from earlier frames, so frames of 1/60 s at 48000 Hz add exactly 800 samples each
// and the clock never drifts from the frame clock.

#include <cstdint>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class HeadlessAudioOutput final : public AudioOutput {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr int kDefaultBufferLength = 256;

  // A rate outside AudioClip's playable range or a buffer length below 1 is replaced by the default
  // with a warning.
  explicit HeadlessAudioOutput(int sampleRate = kDefaultSampleRate, int bufferLength = kDefaultBufferLength);

  int sampleRate() const override { return sampleRate_; }
  int bufferLength() const override { return bufferLength_; }
  std::int64_t samplesPlayed() const override { return samplesPlayed_; }
  // "headless", unless a test names the device otherwise (as a player switching outputs would).
  std::string deviceName() const override { return deviceName_; }
  void SetDeviceName(std::string name) { deviceName_ = std::move(name); }

  // Called by the Engine at the start of every frame: moves the clock on by dt seconds in whole
  // samples and mixes exactly those samples into lastMix(). Does nothing while paused; a negative
  // or non-finite dt is ignored with a warning (the clock never runs backwards).
  void Advance(float dt);

  // The application pause: while paused the clock stands still and nothing is mixed.
  void Pause(bool paused);
  bool paused() const { return paused_; }

  // The samples mixed by the last Advance, interleaved left/right; empty if it mixed none.
  const std::vector<float>& lastMix() const { return lastMix_; }
  // Sample frames mixed since construction (equal to samplesPlayed: both stop while paused).
  std::int64_t framesMixed() const { return framesMixed_; }

 private:
  // Whole samples that dt adds to the clock, keeping the fraction for the next frame.
  std::int64_t TakeWholeSamples(float dt);

  int sampleRate_;
  std::string deviceName_ = "headless";
  int bufferLength_;
  std::int64_t samplesPlayed_ = 0;
  double fractionCarried_ = 0;
  bool paused_ = false;
  std::vector<float> lastMix_;
  std::int64_t framesMixed_ = 0;
};

}  // namespace engine
