#pragma once
// One entry point that turns the bytes of a sound file into a clip, whatever its format: the file
// request of an audio clip and the resource loader both call it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// Picks the decoder by content, not by file name: a RIFF header means WAV, anything else is tried
// as MP3. The clip is named after nameHint without its folders and extension ("audio/Hit.wav" ->
// "Hit"). On failure: none, and the reason (naming the clip) in `error`, or in the log as an error
// when error is null.
std::shared_ptr<AudioClip> DecodeAudioClip(std::span<const std::uint8_t> bytes, std::string_view nameHint,
                                           std::string* error);

// The clip name DecodeAudioClip gives for a name hint: the last path part, without its extension.
std::string AudioClipNameFromHint(std::string_view nameHint);

}  // namespace engine
