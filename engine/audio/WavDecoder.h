#pragma once
// Decodes RIFF WAVE files held in memory: integer PCM of 8, 16, 24 or 32 bits and 32-bit float,
// mono or stereo, in the plain or the extensible format header. Everything else (ADPCM, A-law,
// more than two channels, 64-bit float) is refused with a message that says how to re-export.
//
// Malformed input never reads past the buffer: every field is bounds-checked, chunk sizes are
// trusted only as far as the bytes present. A data chunk cut short (a truncated download or a
// recorder that never wrote the final size) keeps the whole frames present and logs a warning.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavDecoder {
 public:
  // Whether the bytes start with a RIFF header of form type WAVE.
  static bool LooksLikeWav(std::span<const std::uint8_t> bytes);

  // The clip, named `name`, or none with the reason in `error` (in the log when error is null).
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string_view name,
                                           std::string* error = nullptr);
};

}  // namespace engine
