// Decodes an MP3 file with libmpg123 in gapless mode into a PcmTrack, a piece at a time.
//
// Gapless mode removes the encoder delay and padding recorded in the file's LAME/Info tag, so decoded
// frame 0 is frame 0 of the audio that was encoded. Mono files come out as two equal channels.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/PcmTrack.h"

struct mpg123_handle_struct;

namespace fmodex {

class Mp3Decoder {
 public:
  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // Opens the file and reads its frame headers to learn the exact length. On failure returns false
  // and puts what went wrong into `error`.
  bool open(const std::string& path, std::string& error);

  int sampleRate() const { return sampleRate_; }
  // Gapless length in frames from the header scan, or -1 when the file does not tell.
  int64_t expectedFrames() const { return expectedFrames_; }

  // Appends the next piece of audio (a few MPEG frames) to `track`. Returns false once the stream
  // has ended; a damaged stream ends at the damage with what was decoded before it.
  bool decodeNextPiece(PcmTrack& track);

  const std::string& lastError() const { return lastError_; }

 private:
  mpg123_handle_struct* handle_ = nullptr;
  int sampleRate_ = 0;
  int64_t expectedFrames_ = -1;
  std::string lastError_;
};

}  // namespace fmodex
