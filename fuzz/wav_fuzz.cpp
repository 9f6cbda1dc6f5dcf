// libFuzzer target: the WAV decoder on arbitrary bytes. A decoded clip must be a well-formed
// clip (one or two channels, a rate in range, whole frames, finite samples); a refusal must
// give its reason.
//
//   wav_fuzz -max_total_time=600 corpus/ seeds/

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // A short data chunk is a warning in the log: keep the fuzzer's output readable.
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  std::span<const std::uint8_t> bytes(data, size);
  const bool looksLikeWav = engine::WavDecoder::LooksLikeWav(bytes);

  std::string error;
  std::shared_ptr<engine::AudioClip> clip = engine::WavDecoder::Decode(bytes, "fuzzed.wav", &error);
  if (!clip) {
    Check(!error.empty());
    return 0;
  }
  Check(looksLikeWav);
  Check(clip->channels() == 1 || clip->channels() == 2);
  Check(clip->sampleRate() >= engine::AudioClip::kMinSampleRate &&
        clip->sampleRate() <= engine::AudioClip::kMaxSampleRate);
  Check(static_cast<std::int64_t>(clip->samples().size()) == clip->frameCount() * clip->channels());
  // Whole frames of at least one byte per sample never outnumber the bytes given.
  Check(static_cast<std::size_t>(clip->samples().size()) <= size);
  for (float sample : clip->samples()) Check(std::isfinite(sample));
  return 0;
}
