#pragma once
// The game's three sound effects, synthesised: 0 a short bright tick, 1 a falling glide for the
// slow tiles, 2 a rising double blip for the fast tiles. Each is mono, a fraction of a second
// long, starts at once (no silence before the sound) and fades to silence (no click at the end).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pivot::content {

constexpr int kSoundEffectCount = 3;
constexpr int kSoundEffectRate = 44100;

// Samples in -1..1 of effect `id` (0 to 2); empty for any other id.
std::vector<float> SynthesiseSoundEffect(int id);

// A RIFF WAVE file of 16-bit mono PCM.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);

bool WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string* error);

}  // namespace pivot::content
