#pragma once
// One asynchronous read of a file:// URL, made by FileRequests::Get. It is filled in on the frame
// thread, in a later frame than the one that made it; until then IsDone() is false and the
// result is empty. Routines wait for it with `co_await WaitFor(request)`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class FileRequest {
  struct Token {};

 public:
  // Made by FileRequests; public only so that std::make_shared can reach it.
  FileRequest(Token, std::string url) : url_(std::move(url)) {}
  FileRequest(const FileRequest&) = delete;
  FileRequest& operator=(const FileRequest&) = delete;

  const std::string& url() const { return url_; }
  bool IsDone() const { return done_; }
  // Done without an error.
  bool succeeded() const { return done_ && error_.empty(); }
  // Empty on success; otherwise what went wrong, naming the file or URL
  // (a missing file reads "File /path/to/x.wav not found").
  const std::string& error() const { return error_; }

  // The file's content once done (empty before, or on failure).
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

  // The content decoded as a sound (WAV, MP3, ... whatever DecodeAudioClip reads), decoded on the
  // first call and kept. None, with the reason in audioError() and a warning in the log, when the
  // request is not done, failed, or the bytes are not a sound.
  AudioClipPtr audioClip();
  const std::string& audioError() const { return audioError_; }

 private:
  friend class FileRequests;
  static std::shared_ptr<FileRequest> Make(std::string url) {
    return std::make_shared<FileRequest>(Token{}, std::move(url));
  }
  void Complete(std::vector<std::uint8_t> bytes, std::string error);
  // The file name of the URL, given to the decoder as the clip's name.
  std::string NameHint() const;

  std::string url_;
  bool done_ = false;
  std::vector<std::uint8_t> bytes_;
  std::string error_;
  bool audioDecoded_ = false;
  AudioClipPtr audioClip_;
  std::string audioError_;
};

}  // namespace engine
