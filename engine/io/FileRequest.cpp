/*
 * Stores what a finished read delivered and decodes it into a sound on demand. The first audioClip
 * call after Complete settles the outcome, and later calls return it as it stands.
 */
#include "engine/io/FileRequest.h"

#include <span>

#include "engine/audio/AudioDecoding.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {

void FileRequest::Complete(std::vector<std::uint8_t> bytes, std::string error) {
  bytes_ = std::move(bytes);
  error_ = std::move(error);
  done_ = true;
}

std::string FileRequest::NameHint() const {
  if (auto path = Files::FileUrlToPath(url_)) return path->filename().string();
  return url_;
}

AudioClipPtr FileRequest::audioClip() {
  if (!done_) {
    // Not cached: the clip can still be decoded once the request is done.
    audioError_ = "the request for " + url_ + " is not done yet; wait for it (co_await WaitFor(request))";
    Log::Warning("No audio clip from " + url_ + ": " + audioError_);
    return nullptr;
  }
  if (audioDecoded_) return audioClip_;
  // Set before decoding, so a failure is kept too: later calls return the null clip without
  // another decode or warning.
  audioDecoded_ = true;
  if (!error_.empty()) {
    audioError_ = "the request failed: " + error_;
  } else {
    audioClip_ = DecodeAudioClip(std::span<const std::uint8_t>(bytes_), NameHint(), &audioError_);
    // The decoder may return no clip and no reason; audioError() must still explain the null.
    if (!audioClip_ && audioError_.empty()) audioError_ = "the bytes are not a sound the game can decode";
  }
  if (!audioClip_) Log::Warning("No audio clip from " + url_ + ": " + audioError_);
  return audioClip_;
}

}  // namespace engine
