/*
 * Turns SDL's byte stream into a frame count for the stored fill callback; lock() holds that
 * callback off, and the destructor closes the device before quitting the audio subsystem.
 */
#include "plugin/SdlAudioOutput.h"

#include <SDL.h>

namespace fmodex {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(int sampleRate, int bufferFrames, FillCallback fill,
                                                     std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio could not start: ") + SDL_GetError();
    return nullptr;
  }
  // Made before the device opens, because its address goes to SDL as the callback's userdata.
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(std::move(fill)));
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(bufferFrames);
  wanted.callback = &SdlAudioOutput::onDeviceNeedsAudio;
  wanted.userdata = output.get();
  SDL_AudioSpec obtained{};
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (output->device_ == 0) {
    error = std::string("no SDL audio device could be opened: ") + SDL_GetError();
    // device_ is 0 here, so the destructor returns early and the subsystem is quit just once.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; callbacks begin only after this.
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::lock() { SDL_LockAudioDevice(device_); }

void SdlAudioOutput::unlock() { SDL_UnlockAudioDevice(device_); }

void SdlAudioOutput::onDeviceNeedsAudio(void* self, uint8_t* stream, int bytes) {
  // A stereo float frame is 8 bytes, so 8192 bytes make 1024 frames.
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  // SDL hands the stream as bytes; it is aligned for the float format it was opened with.
  static_cast<SdlAudioOutput*>(self)->fill_(reinterpret_cast<float*>(stream), frames);
}

}  // namespace fmodex
