/*
 * Names a clip from its hint, then hands the bytes to the WAV or MP3 decoder according to their
 * first four bytes. Empty input is refused before either decoder sees it.
 */
#include "engine/audio/AudioDecoding.h"

#include <cstring>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"

namespace engine {

std::string AudioClipNameFromHint(std::string_view nameHint) {
  // Both separators, because hints can be URLs or Windows paths as well as our own paths.
  const size_t slash = nameHint.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? nameHint : nameHint.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  // A dot in first place is kept, so ".wav" stays whole instead of becoming an empty name;
  // "a.b.mp3" loses just its last part and gives "a.b".
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

std::shared_ptr<AudioClip> DecodeAudioClip(std::span<const std::uint8_t> bytes, std::string_view nameHint,
                                           std::string* error) {
  const std::string name = AudioClipNameFromHint(nameHint);
  if (bytes.empty()) {
    const std::string message = "audio clip '" + name + "': the file is empty; nothing to decode";
    if (error)
      *error = message;
    else
      Log::Error(message);
    return nullptr;
  }
  // The size test comes first so that memcmp cannot read past a shorter input.
  const bool riff = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
  if (riff) return WavDecoder::Decode(bytes, name, error);
  return Mp3Decoder::Decode(bytes, name, error);
}

}  // namespace engine
