#pragma once
// The audio output stream of the running platform, a World service. The backend adds it when the
// Engine starts (world.AddService<AudioOutput>(...)); AudioSource finds it through
// world.FindService<AudioOutput>(), so game code never knows which backend plays the sound.
//
// The DSP clock is the time of the output stream: samples sent to the device divided by the output
// rate. It never runs backwards, stands still while the application is paused, and is what rhythm
// code measures beats against (not the frame clock, which jitters with the frame rate).

#include <cstdint>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Output sample frames per second.
  virtual int sampleRate() const = 0;
  // Sample frames the device takes per buffer (its latency granularity).
  virtual int bufferLength() const = 0;
  // Sample frames played since the stream opened.
  virtual std::int64_t samplesPlayed() const = 0;
  // Seconds of the output stream. By default samplesPlayed() / sampleRate(); a device backend
  // may interpolate between its callbacks, but must never return less than it did before.
  virtual double dspTime() const {
    return static_cast<double>(samplesPlayed()) / static_cast<double>(sampleRate());
  }

  // The name of the device the sound goes to, so that settings that depend on it (the player's
  // latency) can be kept per device. Never empty.
  virtual std::string deviceName() const { return "default"; }

  // The voices this output plays. The backend's stream calls mixer().Mix for every buffer.
  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

 protected:
  explicit AudioOutput(int sampleRate) : mixer_(sampleRate) {}

 private:
  AudioMixer mixer_;
};

}  // namespace engine
