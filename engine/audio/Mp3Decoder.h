#pragma once
// Decodes MPEG audio (MP3, and layers I and II) held in memory through libmpg123.
//
// Gapless: the encoder delay and padding that LAME (and compatible encoders) record in the Info
// tag of the first frame are removed, so a clip decodes to exactly the samples that were encoded
// and a loop or a beat grid lines up with the source. Files without that tag keep mpg123's plain
// output. Samples come out as 32-bit float straight from the decoder (no integer round trip).
//
// The bytes are fed to mpg123 a slice at a time, so decoding never copies the whole file, and the
// decoded length is capped at AudioClip::kMaxLengthSeconds.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class Mp3Decoder {
 public:
  // The clip, named `name`, or none with the reason in `error` (in the log when error is null).
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string_view name,
                                           std::string* error = nullptr);
};

}  // namespace engine
