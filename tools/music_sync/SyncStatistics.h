#pragma once
// Figures of a set of click-to-beat offsets: mean, 99th percentile of the size, extremes, and the
// drift (least-squares slope of offset against time).

#include <cstddef>
#include <vector>

namespace musicsync {

struct OffsetSample {
  double timeSeconds = 0;    // when the click was heard, from the start of the music
  double offsetSeconds = 0;  // heard click minus the clock's beat time (positive: the music is late)
};

struct SyncFigures {
  std::size_t count = 0;
  double mean = 0;
  double p99Magnitude = 0;  // 99th percentile of |offset|
  double minimum = 0;
  double maximum = 0;
  double driftPerMinute = 0;  // seconds of offset gained per minute of music
  double spanSeconds = 0;     // time from the first click to the last
};

SyncFigures summarize(const std::vector<OffsetSample>& samples);

}  // namespace musicsync
