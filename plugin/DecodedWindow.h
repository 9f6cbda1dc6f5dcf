// The part of a song decoded so far and still needed: interleaved 16-bit stereo frames at the file's
// own rate, held in a fixed-size circular buffer and addressed by their frame number in the song.
//
// The render thread decodes into it ahead of where it renders and drops frames it has rendered as
// new ones arrive, so the memory a song takes is the same whatever its length. The song's length is
// known once the decoder has reached the end of the file; the window keeps it after a seek.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fmodex {

class DecodedWindow {
 public:
  static constexpr int kChannels = 2;

  explicit DecodedWindow(std::size_t capacityFrames);

  // Song frames [begin(), end()) are held.
  int64_t begin() const { return begin_; }
  int64_t end() const { return end_; }
  bool holds(int64_t frame) const { return frame >= begin_ && frame < end_; }
  std::size_t capacity() const { return capacity_; }

  // How many frames can be appended without dropping any frame from `keepFrom` on.
  std::size_t roomKeeping(int64_t keepFrom) const;
  // Appends the frames that follow end(); the oldest frames make room when the buffer is full.
  void append(const int16_t* interleaved, std::size_t frames);
  // Forgets every frame held; the next append is song frame `frame` (after a seek).
  void restartAt(int64_t frame);

  float left(int64_t frame) const { return toFloat(samples_[slot(frame) * kChannels]); }
  float right(int64_t frame) const { return toFloat(samples_[slot(frame) * kChannels + 1]); }

  void setSongLength(int64_t frames) { songLength_ = frames; }
  std::optional<int64_t> songLength() const { return songLength_; }

  std::size_t bytesHeld() const { return samples_.capacity() * sizeof(int16_t); }

 private:
  std::size_t slot(int64_t frame) const { return static_cast<std::size_t>(frame) % capacity_; }
  static float toFloat(int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); }

  std::size_t capacity_;
  std::vector<int16_t> samples_;
  int64_t begin_ = 0;
  int64_t end_ = 0;
  std::optional<int64_t> songLength_;
};

}  // namespace fmodex
