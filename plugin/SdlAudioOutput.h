// The SDL2 audio device as the plug-in's output: 32-bit float stereo at exactly the rate and buffer
// length asked for (SDL converts if the hardware differs).
//
// Only the audio subsystem is initialised, and only that is quit again: the game may use SDL too.
// Honours SDL_AUDIODRIVER, so tests can pick "dummy" or "disk" (SDL_DISKAUDIOFILE names the file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/AudioOutput.h"

namespace fmodex {

class SdlAudioOutput final : public AudioOutput {
 public:
  // Returns null (with the reason in `error`) when SDL has no usable audio device.
  static std::unique_ptr<SdlAudioOutput> open(int sampleRate, int bufferFrames, FillCallback fill, std::string& error);
  ~SdlAudioOutput() override;

  void lock() override;
  void unlock() override;
  const char* name() const override { return "SDL audio"; }

 private:
  explicit SdlAudioOutput(FillCallback fill) : fill_(std::move(fill)) {}
  static void onDeviceNeedsAudio(void* self, uint8_t* stream, int bytes);

  FillCallback fill_;
  uint32_t device_ = 0;
};

}  // namespace fmodex
