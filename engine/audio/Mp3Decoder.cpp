/*
 * Turns MPEG audio held in memory into one float clip through libmpg123, or refuses it with a
 * reason in the Emscripten build. Decode runs a single-use Mp3Decoding: Open configures the
 * handle, DecodeAll alternates between reading samples and feeding slices of input, and Run passes
 * the collected samples to AudioClip::Create. The first step that fails fills in the reason and
 * ends the run, and Fail delivers it to the caller's string or to the log.
 */
#include "engine/audio/Mp3Decoder.h"

#if defined(__EMSCRIPTEN__)
// The browser build has no libmpg123: its music is decoded by the browser's own decoder, so an MP3
// handed to the engine here is refused with a reason.
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> Mp3Decoder::Decode(std::span<const std::uint8_t>, std::string_view name,
                                              std::string* error) {
  const std::string reason = "the MP3 '" + std::string(name) +
                             "' cannot be decoded in the browser build (the browser's decoder plays the music)";
  if (error)
    *error = reason;
  else
    Log::Warning(reason);
  return nullptr;
}

}  // namespace engine
#else
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kFeedSliceBytes = 16 * 1024;
// 9216 floats hold four stereo frames of 1152 samples per channel, or eight mono ones.
constexpr size_t kReadBufferFloats = 8 * 1152;  // a few frames of stereo output per read

struct HandleDeleter {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// mpg123_init is required once per process by libmpg123 before 1.27 and harmless after.
bool InitLibrary(std::string& reason) {
  // Both statics last for the whole process: a failed start is not tried again, and each later
  // call reports the same stored result.
  static std::once_flag once;
  static int result = MPG123_OK;
  std::call_once(once, [] { result = mpg123_init(); });
  if (result != MPG123_OK) reason = std::string("libmpg123 failed to start: ") + mpg123_plain_strerror(result);
  return result == MPG123_OK;
}

// State of one decode. Run moves samples_ out and fed_ is not rewound, so an object serves for one
// run only.
class Mp3Decoding {
 public:
  Mp3Decoding(std::span<const std::uint8_t> bytes, std::string_view name)
      : bytes_(bytes), what_("audio clip '" + std::string(name) + "'") {}

  std::shared_ptr<AudioClip> Run(std::string_view name, std::string* error) {
    std::string reason;
    if (!InitLibrary(reason) || !Open(reason) || !DecodeAll(reason)) return Fail(reason, error);
    // DecodeAll also succeeds when the input runs out before a single frame was found, so the
    // empty result has to be caught here.
    if (channels_ == 0 || samples_.empty())
      return Fail("no MPEG audio frames were found; the file is not an MP3 or WAV, or it is damaged", error);
    return AudioClip::Create(std::string(name), channels_, static_cast<int>(rate_), std::move(samples_), error);
  }

 private:
  std::shared_ptr<AudioClip> Fail(const std::string& reason, std::string* error) const {
    const std::string message = what_ + ": " + reason;
    if (error)
      *error = message;
    else
      Log::Error(message);
    return nullptr;
  }

  bool Check(int result, const char* step, std::string& reason) const {
    if (result == MPG123_OK) return true;
    // With a handle, mpg123 can describe its own last error; before one exists there is only the
    // result code to translate.
    reason = std::string("libmpg123 ") + step + " failed: " +
             (handle_ ? mpg123_strerror(handle_.get()) : mpg123_plain_strerror(result));
    return false;
  }

  bool Open(std::string& reason) {
    int result = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &result));
    // Check treats MPG123_OK as success, so a null handle that came with an OK code is turned into
    // a general error first.
    if (!handle_) return Check(result == MPG123_OK ? MPG123_ERR : result, "setup", reason);
    // Gapless is mpg123's default where it was built in; ask for it anyway so that it is never lost.
    if (!Check(mpg123_param(handle_.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0),
               "setting gapless mode", reason))
      return false;
    // Starts from an empty format table and then allows just 32-bit float, mono or stereo, at each
    // rate mpg123 supports. The stream keeps its own rate and channel count, and integer output is
    // never selected.
    if (!Check(mpg123_format_none(handle_.get()), "clearing output formats", reason)) return false;
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
      if (!Check(mpg123_format(handle_.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32),
                 "choosing float output", reason))
        return false;
    return Check(mpg123_open_feed(handle_.get()), "opening the byte stream", reason);
  }

  bool FeedNextSlice(std::string& reason) {
    // The last slice is whatever remains: 40000 bytes are fed as 16384, 16384 and 7232.
    const size_t size = std::min(kFeedSliceBytes, bytes_.size() - fed_);
    if (!Check(mpg123_feed(handle_.get(), bytes_.data() + fed_, size), "reading the file", reason)) return false;
    fed_ += size;
    return true;
  }

  // Runs whenever mpg123 announces a format, which it does before the first samples. channels_ and
  // rate_ must be set by then because the length limit in Append depends on them.
  bool AcceptFormat(std::string& reason) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (!Check(mpg123_getformat(handle_.get(), &rate, &channels, &encoding), "reading the format", reason))
      return false;
    if (encoding != MPG123_ENC_FLOAT_32) {
      reason = "libmpg123 on this system cannot produce float samples; install a libmpg123 built with float output";
      return false;
    }
    // All samples share one buffer with one rate and channel count, so a real change cannot be
    // represented. Zero channels_ means no format has been seen yet, and a repeated announcement
    // of the same format passes.
    if (channels_ != 0 && (channels != channels_ || rate != rate_)) {
      reason = "the stream changes its sample rate or channel count part way through; re-encode it as one MP3";
      return false;
    }
    channels_ = channels;
    rate_ = rate;
    ReserveForKnownLength();
    return true;
  }

  // With an Info tag mpg123 knows the gapless length up front; a bogus huge value is ignored.
  void ReserveForKnownLength() {
    // The length counts frames per channel and is negative when unknown. It only sizes the
    // reservation, so a wrong value costs memory or reallocations but does not alter the decoded
    // audio.
    const auto length = mpg123_length(handle_.get());
    if (length > 0 && length <= MaxFrames()) samples_.reserve(static_cast<size_t>(length) * channels_);
  }

  std::int64_t MaxFrames() const { return static_cast<std::int64_t>(AudioClip::kMaxLengthSeconds) * rate_; }

  bool Append(const float* data, size_t floats, std::string& reason) {
    samples_.insert(samples_.end(), data, data + floats);
    // Checked after each read, so a stream with a false or absent length is still stopped, at most
    // one read buffer past the limit.
    if (channels_ > 0 && static_cast<std::int64_t>(samples_.size() / channels_) > MaxFrames()) {
      reason = "the MP3 lasts longer than " + std::to_string(AudioClip::kMaxLengthSeconds / 60) +
               " minutes, the longest clip the game loads; shorten it";
      return false;
    }
    return true;
  }

  bool DecodeAll(std::string& reason) {
    std::array<float, kReadBufferFloats> buffer{};
    for (;;) {
      size_t doneBytes = 0;
      const int result = mpg123_read(handle_.get(), buffer.data(), sizeof buffer, &doneBytes);
      // mpg123 can deliver samples together with a result such as MPG123_NEED_MORE or MPG123_DONE,
      // so they are stored before the result is looked at; the other order would lose the tail.
      if (doneBytes > 0 && !Append(buffer.data(), doneBytes / sizeof(float), reason)) return false;
      switch (result) {
        case MPG123_OK:
          break;
        case MPG123_NEW_FORMAT:
          if (!AcceptFormat(reason)) return false;
          break;
        case MPG123_NEED_MORE:
          // In feed mode this is the usual end of a file. A stream cut off in mid-frame ends here
          // too and keeps what was decoded so far.
          if (fed_ == bytes_.size()) return true;  // everything decoded
          if (!FeedNextSlice(reason)) return false;
          break;
        case MPG123_DONE:
          return true;
        default:
          // MPG123_OK has its own case above, so Check fails here and fills in the reason.
          return Check(result, "decoding", reason);
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::string what_;
  Mpg123Handle handle_;
  size_t fed_ = 0;
  int channels_ = 0;
  long rate_ = 0;
  std::vector<float> samples_;
};

}  // namespace

std::shared_ptr<AudioClip> Mp3Decoder::Decode(std::span<const std::uint8_t> bytes, std::string_view name,
                                              std::string* error) {
  return Mp3Decoding(bytes, name).Run(name, error);
}

}  // namespace engine
#endif
