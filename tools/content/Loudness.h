#pragma once
// Loudness: measures audio the EBU R128 way (integrated loudness in LUFS and true peak in dBTP,
// with libebur128) and brings it to a target loudness under a true-peak ceiling: a gain, and a
// look-ahead limiter on the peaks when the gain alone would push them over the ceiling.

#include <optional>
#include <string>
#include <vector>

namespace pivot::content {

struct LoudnessMeasure {
  double integratedLufs = 0;
  double truePeakDbtp = 0;
};

struct LoudnessTarget {
  double lufs = -16.0;
  double truePeakCeilingDbtp = -1.0;
  // The limiter aims this far under the ceiling, room for what encoding adds to the peaks.
  double marginDb = 0.7;
};

// `samples` interleaved, `channels` 1 (heard on both speakers) or 2. Audio shorter than one
// measuring block (0.4 s) is measured with silence after it. None, with *error, when it cannot be
// measured (silence has no loudness).
std::optional<LoudnessMeasure> MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate,
                                               std::string* error);

// Changes `samples` to the target and returns their new measure.
std::optional<LoudnessMeasure> NormaliseLoudness(std::vector<float>& samples, int channels, int sampleRate,
                                                 const LoudnessTarget& target, std::string* error);

}  // namespace pivot::content
