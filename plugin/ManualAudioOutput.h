// An output whose callbacks the caller makes, one buffer at a time: tests and measurements play
// the player on its own stream clock (frames rendered) instead of a device's timing, so what they
// check does not depend on how busy the machine is.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "plugin/AudioOutput.h"

namespace fmodex {

class ManualAudioOutput final : public AudioOutput {
 public:
  ManualAudioOutput(int bufferFrames, FillCallback fill);

  // Makes one device callback; returns the interleaved stereo buffer it filled.
  const std::vector<float>& renderBuffer();
  std::size_t bufferFrames() const { return bufferFrames_; }

  void lock() override { mutex_.lock(); }
  void unlock() override { mutex_.unlock(); }
  const char* name() const override { return "manual output"; }

 private:
  std::size_t bufferFrames_;
  FillCallback fill_;
  std::vector<float> buffer_;
  std::mutex mutex_;
};

}  // namespace fmodex
