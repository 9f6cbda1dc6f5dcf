#pragma once
// AttemptResult: how one attempt at a level ended, as the one line that headless play prints and
// the windowed game writes to its log:
//   result=<won|failed> tiles=<reached>/<total> time=<s> taps=<n> mean_ms=<m> sd_ms=<s> failure=<why>
// (time: the song position at the end; taps, mean_ms and sd_ms: the landed taps' offsets, see
// TapOffsets; failure: why a failed attempt failed, `none` on a won one, see FailureReason).
// Readers that take only the first fields keep working: new fields go at the end.

#include <string>

#include "game/base/TapOffsets.h"

namespace pivot {

// Why an attempt failed: a tap that found no next tile because it was pressed before the ideal
// moment of that tile (early) or after it (late), or no tap at all before the miss rule ended it
// (no_tap). A won attempt has none.
enum class FailureReason { none, early, late, no_tap };

// The reason's name in the result line: "none", "early", "late", "no_tap".
const char* FailureReasonName(FailureReason reason);

struct AttemptResult {
  bool won = false;
  int tilesReached = 0;
  int tilesTotal = 0;
  float songTime = 0;
  TapOffsets offsets;
  FailureReason failure = FailureReason::none;

  // The tiles reached as a whole percentage of the level, rounded down (0 for a level without tiles).
  int PercentReached() const;
  std::string Line() const;
};

}  // namespace pivot
