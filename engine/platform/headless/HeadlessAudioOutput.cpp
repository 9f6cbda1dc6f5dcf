#include "engine/platform/headless/HeadlessAudioOutput.h"

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

int CheckedRate(int sampleRate) {
  if (sampleRate >= AudioClip::kMinSampleRate && sampleRate <= AudioClip::kMaxSampleRate) return sampleRate;
  Log::Warning("HeadlessAudioOutput: a sample rate of " + std::to_string(sampleRate) + " Hz cannot be used; using " +
               std::to_string(HeadlessAudioOutput::kDefaultSampleRate) + " Hz");
  return HeadlessAudioOutput::kDefaultSampleRate;
}

int CheckedBufferLength(int bufferLength) {
  if (bufferLength >= 1) return bufferLength;
  Log::Warning("HeadlessAudioOutput: a buffer of " + std::to_string(bufferLength) + " frames cannot be used; using " +
               std::to_string(HeadlessAudioOutput::kDefaultBufferLength));
  return HeadlessAudioOutput::kDefaultBufferLength;
}

}  // namespace

HeadlessAudioOutput::HeadlessAudioOutput(int sampleRate, int bufferLength)
    : AudioOutput(CheckedRate(sampleRate)),
      sampleRate_(mixer().outputRate()),
      bufferLength_(CheckedBufferLength(bufferLength)) {}

void HeadlessAudioOutput::Advance(float dt) {
  lastMix_.clear();
  if (!std::isfinite(dt) || dt < 0) {
    std::ostringstream text;
    text << "HeadlessAudioOutput: ignored a frame of " << dt
         << " s; the audio clock only moves forwards by a finite time";
    Log::Warning(text.str());
    return;
  }
  if (paused_) return;
  const std::int64_t samples = TakeWholeSamples(dt);
  samplesPlayed_ += samples;
  lastMix_.resize(static_cast<size_t>(samples) * 2);
  mixer().Mix(lastMix_);
  framesMixed_ += samples;
}

void HeadlessAudioOutput::Pause(bool paused) { paused_ = paused; }

std::int64_t HeadlessAudioOutput::TakeWholeSamples(float dt) {
  const double exact = static_cast<double>(dt) * sampleRate_;
  double total = exact + fractionCarried_;
  // A float dt such as 1/60 or 0.01 is off by up to half a float step, so dt * rate lands a hair
  // beside the whole number the frame really meant (479.99998 for 0.01 s at 48 kHz). Snapping
  // within that rounding error keeps every such frame exact instead of losing a sample now and then.
  const double nearest = std::round(total);
  const double roundingError = 8.0 * FLT_EPSILON * exact + 1e-9;
  if (std::abs(total - nearest) <= roundingError) total = nearest;
  const double whole = std::floor(total);
  fractionCarried_ = total - whole;
  return static_cast<std::int64_t>(whole);
}

}  // namespace engine
