#pragma once
// A decoded sound: 32-bit float PCM, interleaved when stereo, at the rate it was recorded.
// Clips never change once made, so one clip is shared (std::shared_ptr<const AudioClip>) by every
// source and mixer voice that plays it, including the audio thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kMinSampleRate = 1000;
  static constexpr int kMaxSampleRate = 384000;
  // Decoders refuse sounds longer than this, so that a corrupt or hostile file cannot make them
  // allocate without limit; the game's longest song is a few minutes.
  static constexpr int kMaxLengthSeconds = 30 * 60;

  // A clip of `channels` (1 or 2) interleaved channels at `sampleRate` Hz. Bad arguments (another
  // channel count, a rate outside [kMinSampleRate, kMaxSampleRate], a sample count that is not a
  // whole number of frames) give none and the reason in `error`, or in the log when error is null.
  // Non-finite samples are replaced by silence so that they cannot poison the mix.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sampleRate,
                                           std::vector<float> interleavedSamples,
                                           std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Length in sample frames (one sample per channel each).
  std::int64_t frameCount() const { return frameCount_; }
  double lengthSeconds() const { return static_cast<double>(frameCount_) / sampleRate_; }
  // Interleaved samples, frameCount() * channels() of them.
  const std::vector<float>& samples() const { return samples_; }
  // One sample; frame and channel must be in range.
  float Sample(std::int64_t frame, int channel) const {
    return samples_[static_cast<size_t>(frame * channels_ + channel)];
  }

 private:
  struct Token {};

 public:
  // Use Create; public only so that std::make_shared can reach it.
  AudioClip(Token, std::string name, int channels, int sampleRate, std::vector<float> samples);

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::int64_t frameCount_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
