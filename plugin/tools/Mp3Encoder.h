// Encodes float PCM to MP3 with the LAME library, with an Info tag that records the encoder delay
// and padding, so a gapless decoder gives back exactly the frames that went in.
// Used by the plug-in's test and measurement tool to make MP3 files of known content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fmodex {

// `interleaved` holds stereo frames. Returns the whole file, or an empty vector with `error` set.
std::vector<uint8_t> encodeMp3(const std::vector<float>& interleaved, int sampleRate, int kbps, std::string& error);

// Writes `bytes` to `path`; false (with `error` set) when the file cannot be written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace fmodex
