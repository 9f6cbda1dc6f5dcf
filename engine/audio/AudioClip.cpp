/*
 * Turns raw decoder output into an immutable shared clip. Create checks the channel count, then
 * the rate, then the sample count, and leaves at the first failure through Fail, which picks where
 * the reason goes. Samples that pass are cleaned in place and moved into the constructor, which
 * derives the frame count without checking anything again.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::shared_ptr<AudioClip> Fail(std::string message, std::string* error) {
  if (error)
    *error = std::move(message);
  else
    Log::Error(message);
  return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                             std::vector<float> interleavedSamples,
                                             std::string* error) {
  const std::string what = "audio clip '" + name + "'";
  if (channels != 1 && channels != 2)
    return Fail(what + " has " + std::to_string(channels) +
                    " channels; only mono and stereo clips can be played, mix it down first",
                error);
  if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
    return Fail(what + " has a sample rate of " + std::to_string(sampleRate) + " Hz; it must be between " +
                    std::to_string(kMinSampleRate) + " and " + std::to_string(kMaxSampleRate) + " Hz",
                error);
  // The channel count is already known to be 1 or 2 here, so the remainder cannot divide by zero.
  // Seven samples in stereo leave 1 over and are refused; mono passes with any count.
  if (interleavedSamples.size() % static_cast<size_t>(channels) != 0)
    return Fail(what + " has " + std::to_string(interleavedSamples.size()) +
                    " samples, which is not a whole number of stereo frames; pass both channels of every frame",
                error);
  for (float& s : interleavedSamples)
    if (!std::isfinite(s)) s = 0.0f;
  return std::make_shared<AudioClip>(Token{}, std::move(name), channels, sampleRate,
                                     std::move(interleavedSamples));
}

// The members initialise in declaration order, so frameCount_ must stay declared before samples_:
// it reads the size before the vector is moved away. 96000 stereo samples give 48000 frames.
AudioClip::AudioClip(Token, std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frameCount_(static_cast<std::int64_t>(samples.size() / static_cast<size_t>(channels))),
      samples_(std::move(samples)) {}

}  // namespace engine
