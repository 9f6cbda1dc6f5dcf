// A click track of known content: a quiet steady tone with a sharp click on every beat.
//
// Each click starts at full level on its first frame (a decaying cosine burst), so its onset can be
// found to within a sample after decoding and resampling; the tone under it keeps the music from
// ever being exactly silent, so silence in captured output means "not playing".
#pragma once

#include <cstddef>
#include <vector>

namespace fmodex {

struct ClickTrack {
  int sampleRate = 44100;
  std::size_t frames = 44100;
  std::size_t beatFrames = 11025;  // frames from one click to the next; the first is at frame 0
  float clickLevel = 0.6f;
  float toneLevel = 0.05f;

  // Interleaved stereo, both channels equal.
  std::vector<float> render() const;
  std::size_t clickCount() const { return (frames + beatFrames - 1) / beatFrames; }
};

// The level halfway between the tone and a click: crossing it upwards marks a click's onset.
float onsetThreshold(const ClickTrack& track);

// Fractional frame indices where the left channel of `interleaved` first rises above `threshold`
// after at least `quietFrames` frames below it.
std::vector<double> findOnsets(const std::vector<float>& interleaved, float threshold, std::size_t quietFrames);

}  // namespace fmodex
