/*
 * Wraps an mpg123 handle that turns an MP3 file into 16-bit stereo frames. open must succeed
 * before the other calls; decodeInto then appends one bounded piece per call to the window, and
 * nextFrame_ follows the decoder through reads and seeks.
 */
#include "plugin/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace fmodex {

namespace {

constexpr std::size_t kPieceFrames = 4608;  // four MPEG-1 layer III frames
constexpr std::size_t kBytesPerFrame = sizeof(int16_t) * DecodedWindow::kChannels;

void initLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

std::string describe(mpg123_handle* handle, int code) {
  // MPG123_ERR only says that something failed; the detail is kept in the handle.
  return handle != nullptr && code == MPG123_ERR ? mpg123_strerror(handle) : mpg123_plain_strerror(code);
}

// Accepts every standard MP3 rate, always as 16-bit stereo, so the rest of the plug-in sees one layout.
bool restrictOutputFormat(mpg123_handle* handle) {
  // Clears the accepted formats first, so that only those enabled in the loop remain.
  if (mpg123_format_none(handle) != MPG123_OK) return false;
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    if (mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
  }
  return true;
}

}  // namespace

Mp3Decoder::~Mp3Decoder() {
  // Also cleans up after an open that failed once the handle existed.
  if (handle_ != nullptr) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
}

bool Mp3Decoder::open(const std::string& path, std::string& error) {
  initLibraryOnce();
  int code = MPG123_OK;
  handle_ = mpg123_new(nullptr, &code);
  if (handle_ == nullptr) {
    error = "the MP3 decoder could not be created (" + describe(nullptr, code) + ")";
    return false;
  }
  // Gapless decoding trims the encoder's delay and padding, where the file records them, from the
  // frames and their numbering.
  mpg123_param(handle_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
  if (!restrictOutputFormat(handle_)) {
    error = "the MP3 decoder refused 16-bit stereo output (" + std::string(mpg123_strerror(handle_)) + ")";
    return false;
  }
  if ((code = mpg123_open(handle_, path.c_str())) != MPG123_OK) {
    error = "cannot open '" + path + "' (" + describe(handle_, code) + "); check that the file exists and is readable";
    return false;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  // This makes mpg123 parse up to the first frame, so a file that opens but holds no MP3 data
  // fails here.
  if ((code = mpg123_getformat(handle_, &rate, &channels, &encoding)) != MPG123_OK) {
    error = "'" + path + "' is not a readable MP3 file (" + describe(handle_, code) +
            "): it is empty, cut short before its first frame, or another format; replace it with a good copy";
    return false;
  }
  sampleRate_ = static_cast<int>(rate);
  const off_t length = mpg123_length(handle_);
  // -1 marks a length that is unknown or zero.
  expectedFrames_ = length > 0 ? static_cast<int64_t>(length) : -1;
  return true;
}

Mp3Decoder::Step Mp3Decoder::decodeInto(DecodedWindow& window, std::size_t maxFrames) {
  std::array<int16_t, kPieceFrames * DecodedWindow::kChannels> piece{};
  // A request for 10000 frames decodes at most 4608; the caller asks again for the rest.
  const std::size_t wanted = std::min(maxFrames, kPieceFrames);
  std::size_t bytes = 0;
  const int code = mpg123_read(handle_, piece.data(), wanted * kBytesPerFrame, &bytes);
  const std::size_t frames = bytes / kBytesPerFrame;
  // Appended before the code is examined, because a read that ends the file or fails can still
  // deliver frames.
  window.append(piece.data(), frames);
  nextFrame_ += static_cast<int64_t>(frames);
  if (code == MPG123_OK || code == MPG123_NEW_FORMAT) return Step::Decoded;
  if (code == MPG123_DONE) return Step::EndOfFile;
  lastError_ = describe(handle_, code);
  return Step::Failed;
}

bool Mp3Decoder::seekTo(int64_t frame) {
  // A negative result is an error code. The window is not touched here, so the caller has to
  // restart it at the new frame.
  const off_t reached = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
  if (reached < 0) {
    lastError_ = describe(handle_, static_cast<int>(reached));
    return false;
  }
  nextFrame_ = static_cast<int64_t>(reached);
  return true;
}

}  // namespace fmodex
