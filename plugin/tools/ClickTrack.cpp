/*
 * Synthesises the click track and finds click onsets in audio. Rendering writes the same value to
 * both channels, and the onset search reads only the left one.
 */
#include "plugin/tools/ClickTrack.h"

#include <cmath>
#include <numbers>

namespace fmodex {

namespace {

constexpr double kClickHz = 1500.0;
constexpr double kClickDecaySeconds = 0.002;
constexpr double kClickSeconds = 0.010;
constexpr double kToneHz = 220.0;

}  // namespace

std::vector<float> ClickTrack::render() const {
  std::vector<float> out(frames * 2);
  const auto clickFrames = static_cast<std::size_t>(kClickSeconds * sampleRate);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double value = toneLevel * std::sin(2.0 * std::numbers::pi * kToneHz * t);
    // Time within the click restarts on each beat, so all clicks have the same shape; beatFrames
    // must not be zero.
    const std::size_t intoBeat = i % beatFrames;
    if (intoBeat < clickFrames) {
      const double u = static_cast<double>(intoBeat) / sampleRate;
      // The cosine starts at 1, so the peak falls on the beat's first frame. The cut at 10 ms is
      // five decay constants in, where under 1% of the level is left.
      value += clickLevel * std::cos(2.0 * std::numbers::pi * kClickHz * u) * std::exp(-u / kClickDecaySeconds);
    }
    out[i * 2] = static_cast<float>(value);
    out[i * 2 + 1] = static_cast<float>(value);
  }
  return out;
}

// The default levels give (0.6 + 0.05) * 0.5 = 0.325.
float onsetThreshold(const ClickTrack& track) { return (track.clickLevel + track.toneLevel) * 0.5f; }

std::vector<double> findOnsets(const std::vector<float>& interleaved, float threshold, std::size_t quietFrames) {
  std::vector<double> onsets;
  // Starting with the quiet run already complete lets a click at frame 0 count.
  std::size_t quiet = quietFrames;
  const std::size_t frames = interleaved.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    const float value = interleaved[i * 2];
    if (value <= threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= quietFrames) {
      const float before = i > 0 ? interleaved[(i - 1) * 2] : 0.0f;
      // Interpolates the crossing between two frames: 0.1 then 0.5 with threshold 0.3 gives 0.5,
      // so the onset is i - 0.5. At frame 0 the previous sample is taken as 0, so the result can
      // be negative.
      const double fraction = before < threshold ? (threshold - before) / (value - before) : 0.0;
      onsets.push_back(static_cast<double>(i) - 1.0 + fraction);
    }
    // A click's cosine dips below the threshold and can rise over it again; quietFrames has to be
    // longer than those dips or one click counts more than once.
    quiet = 0;
  }
  return onsets;
}

}  // namespace fmodex
