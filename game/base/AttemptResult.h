#pragma once
// AttemptResult: how one attempt at a level ended, as the one line that headless play prints and
// the windowed game writes to its log:
//   result=<won|failed> tiles=<reached>/<total> time=<s> taps=<n> mean_ms=<m> sd_ms=<s>
// (time: the song position at the end; taps, mean_ms and sd_ms: the landed taps' offsets, see
// TapOffsets). Readers that take only the first fields keep working: new fields go at the end.

#include <string>

#include "game/base/TapOffsets.h"

namespace pivot {

struct AttemptResult {
  bool won = false;
  int tilesReached = 0;
  int tilesTotal = 0;
  float songTime = 0;
  TapOffsets offsets;

  std::string Line() const;
};

}  // namespace pivot
