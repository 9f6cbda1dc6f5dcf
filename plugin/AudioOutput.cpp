/*
 * Tries the SDL device first and falls back to a silent output, so the caller gets an output
 * either way.
 */
#include "plugin/AudioOutput.h"

#include <cstdio>
#include <string>

#include "plugin/NullAudioOutput.h"
#include "plugin/SdlAudioOutput.h"

namespace fmodex {

std::unique_ptr<AudioOutput> openAudioOutput(int sampleRate, int bufferFrames, FillCallback fill) {
  std::string error;
  // Passed without std::move because the fallback below still needs it.
  if (auto device = SdlAudioOutput::open(sampleRate, bufferFrames, fill, error)) return device;
  std::fprintf(stderr, "FMODEx: %s; music plays into a null output (silent, in real time).\n", error.c_str());
  return std::make_unique<NullAudioOutput>(sampleRate, bufferFrames, std::move(fill));
}

}  // namespace fmodex
