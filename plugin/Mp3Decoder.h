// Decodes an MP3 file with libmpg123 in gapless mode into a DecodedWindow, a piece at a time.
//
// Gapless mode removes the encoder delay and padding recorded in the file's LAME/Info tag, so decoded
// frame 0 is frame 0 of the audio that was encoded. Mono files come out as two equal channels.
// Opening reads only the first frames of the file (its tag and format), never the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/DecodedWindow.h"

struct mpg123_handle_struct;

namespace fmodex {

class Mp3Decoder {
 public:
  enum class Step { Decoded, EndOfFile, Failed };

  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // Opens the file and reads up to its first audio frame. On failure returns false and puts what
  // went wrong, and what to do about it, into `error`.
  bool open(const std::string& path, std::string& error);

  int sampleRate() const { return sampleRate_; }
  // Gapless length in frames as the file's header gives it (exact with a LAME/Info tag, estimated
  // from the file size without one), or -1 when the file does not tell.
  int64_t expectedFrames() const { return expectedFrames_; }
  // Song frame the next decoded frame is.
  int64_t nextFrame() const { return nextFrame_; }

  // Appends up to `maxFrames` decoded frames to `window` (which must end at nextFrame()). Failed
  // means the stream broke off at nextFrame(); lastError() says why.
  Step decodeInto(DecodedWindow& window, std::size_t maxFrames);
  // Moves to song frame `frame`, sample-exact; false (with lastError()) when the file cannot seek there.
  bool seekTo(int64_t frame);

  const std::string& lastError() const { return lastError_; }

 private:
  mpg123_handle_struct* handle_ = nullptr;
  int sampleRate_ = 0;
  int64_t expectedFrames_ = -1;
  int64_t nextFrame_ = 0;
  std::string lastError_;
};

}  // namespace fmodex
