#pragma once
// Finds the onsets of a song: the moments where a new note or drum hit starts. It follows the
// energy of the signal's first difference (which stresses the bright start of a hit over held
// notes) in steps of a millisecond, and marks a step whose energy jumps well above the level of
// the steps just before it.

#include <vector>

namespace pivot::content {

struct OnsetOptions {
  double hopSeconds = 0.0005;
  double backgroundSeconds = 0.030;  // the level a jump is measured against
  double jumpRatio = 3.0;            // how far above the background a jump must go
  double refractorySeconds = 0.008;  // no second onset this soon after one
};

// Onset times in seconds of interleaved stereo audio.
std::vector<double> FindOnsets(const std::vector<float>& interleaved, int sampleRate, const OnsetOptions& options = {});

// How strongly a note starts near each of `times` (seconds): the largest rise, within `window`
// seconds either side, of the first difference's energy over its level in the steps just before,
// as an amplitude (the square root of that energy rise). Silence and held notes give 0; the
// sharper and louder the attack, the larger the figure.
std::vector<double> OnsetStrengths(const std::vector<float>& interleaved, int sampleRate,
                                   const std::vector<double>& times, double window = 0.010,
                                   const OnsetOptions& options = {});

// The distance from `seconds` to the nearest of the sorted `onsets` (infinite when there is none).
double DistanceToNearestOnset(const std::vector<double>& onsets, double seconds);

}  // namespace pivot::content
