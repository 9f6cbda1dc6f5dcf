// The output used where no audio device exists: a thread that asks for one buffer each buffer
// period, on a steady clock, and throws the sound away. Playback therefore runs in real time, so
// positions, end of song and the game's clock behave as with a device.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "plugin/AudioOutput.h"

namespace fmodex {

class NullAudioOutput final : public AudioOutput {
 public:
  NullAudioOutput(int sampleRate, int bufferFrames, FillCallback fill);
  ~NullAudioOutput() override;

  void lock() override { mutex_.lock(); }
  void unlock() override { mutex_.unlock(); }
  const char* name() const override { return "null output (no audio device)"; }

 private:
  void run();

  int sampleRate_;
  int bufferFrames_;
  FillCallback fill_;
  std::vector<float> buffer_;
  std::mutex mutex_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace fmodex
