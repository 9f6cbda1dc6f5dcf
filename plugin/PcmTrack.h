// A decoded song in memory: interleaved 16-bit stereo frames at the file's own sample rate.
//
// 16-bit storage keeps a 3-minute song at about 32 MB, half of what float would take, and loses
// nothing: the decoder's output for MP3 is no more precise than that in practice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fmodex {

class PcmTrack {
 public:
  static constexpr int kChannels = 2;

  void reserveFrames(std::size_t frames) { samples_.reserve(frames * kChannels); }
  void append(const int16_t* interleaved, std::size_t frames) {
    samples_.insert(samples_.end(), interleaved, interleaved + frames * kChannels);
  }

  std::size_t frameCount() const { return samples_.size() / kChannels; }
  std::size_t bytesHeld() const { return samples_.capacity() * sizeof(int16_t); }

  float left(std::size_t frame) const { return toFloat(samples_[frame * kChannels]); }
  float right(std::size_t frame) const { return toFloat(samples_[frame * kChannels + 1]); }

 private:
  static float toFloat(int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); }

  std::vector<int16_t> samples_;
};

}  // namespace fmodex
