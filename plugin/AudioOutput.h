// Where the plug-in's sound goes: a device that calls back for interleaved stereo float frames,
// one buffer at a time, on its own thread.
//
// lock()/unlock() hold the callback off (it never runs while locked), so another thread can change
// what the callback reads without the callback itself ever waiting on anything but that lock.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace fmodex {

using FillCallback = std::function<void(float* interleaved, std::size_t frames)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
  virtual const char* name() const = 0;
};

// Holds an output's callback off for a scope.
class AudioOutputLock {
 public:
  explicit AudioOutputLock(AudioOutput& output) : output_(output) { output_.lock(); }
  ~AudioOutputLock() { output_.unlock(); }
  AudioOutputLock(const AudioOutputLock&) = delete;
  AudioOutputLock& operator=(const AudioOutputLock&) = delete;

 private:
  AudioOutput& output_;
};

// Opens the SDL2 audio device at `sampleRate` with `bufferFrames` frames per callback; where there is
// no device, a null output that consumes frames in real time. Starts calling `fill` at once.
std::unique_ptr<AudioOutput> openAudioOutput(int sampleRate, int bufferFrames, FillCallback fill);

}  // namespace fmodex
