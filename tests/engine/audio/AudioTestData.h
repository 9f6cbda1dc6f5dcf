#pragma once
// Builders for the sound files and clips the audio tests decode and play.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::test {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}

inline void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

inline void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
  PutTag(b, tag);
  PutU32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}

// The fields of a WAV 'fmt ' chunk; blockAlign 0 means "the right value".
struct WavFormatFields {
  std::uint16_t code = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 48000;
  std::uint16_t bitsPerSample = 16;
  std::uint16_t blockAlign = 0;
  bool extensible = false;  // write format code 0xFFFE with `code` as the sub-format
};

inline Bytes FmtBody(const WavFormatFields& f) {
  Bytes body;
  const std::uint16_t align = f.blockAlign ? f.blockAlign : static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8);
  PutU16(body, f.extensible ? 0xFFFE : f.code);
  PutU16(body, f.channels);
  PutU32(body, f.sampleRate);
  PutU32(body, f.sampleRate * align);
  PutU16(body, align);
  PutU16(body, f.bitsPerSample);
  if (f.extensible) {
    PutU16(body, 22);               // extension size
    PutU16(body, f.bitsPerSample);  // valid bits
    PutU32(body, f.channels == 2 ? 3 : 4);  // channel mask
    PutU16(body, f.code);           // sub-format GUID, first two bytes carry the format code
    static const std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(kGuidTail), std::end(kGuidTail));
  }
  return body;
}

inline Bytes RiffWave(const Bytes& chunks) {
  Bytes b;
  PutTag(b, "RIFF");
  PutU32(b, static_cast<std::uint32_t>(4 + chunks.size()));
  PutTag(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

// A whole WAV file: header, 'fmt ' and 'data' holding `data` as given.
inline Bytes MakeWav(const WavFormatFields& f, const Bytes& data) {
  Bytes chunks;
  PutChunk(chunks, "fmt ", FmtBody(f));
  PutChunk(chunks, "data", data);
  return RiffWave(chunks);
}

// 16-bit PCM bytes for samples in [-1, 1).
inline Bytes Pcm16(const std::vector<float>& samples) {
  Bytes b;
  for (float s : samples) PutU16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32768.0f)));
  return b;
}

// A clip whose every sample is given: frames * channels values.
inline AudioClipPtr MakeClip(std::vector<float> samples, int channels = 1, int rate = 48000,
                             std::string name = "test") {
  return AudioClip::Create(std::move(name), channels, rate, std::move(samples));
}

// A mono clip of `frames` samples that count up 1, 2, 3, ... scaled by 1/1024, so that each
// output sample tells which clip frame it came from.
inline AudioClipPtr MakeRampClip(int frames, int rate = 48000) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 1024.0f;
  return MakeClip(std::move(samples), 1, rate, "ramp");
}

// tests/data/audio, from the PIVOT_TEST_DATA that CTest sets, else next to this source file.
inline std::filesystem::path AudioDataDir() {
  if (const char* env = std::getenv("PIVOT_TEST_DATA")) return std::filesystem::path(env) / "audio";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "audio";
}

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::test
