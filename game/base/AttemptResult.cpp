/*
 * Reduces an attempt's counts and tap offsets to a percentage and one line of text.
 */
#include "game/base/AttemptResult.h"

#include <cstdio>

namespace pivot {
namespace {
// Two decimals, with no "-0.00" for a value that rounds to zero.
double Printable(double ms) { return ms > -0.005 && ms < 0.005 ? 0.0 : ms; }
}  // namespace

const char* FailureReasonName(FailureReason reason) {
  switch (reason) {
    case FailureReason::early: return "early";
    case FailureReason::late: return "late";
    case FailureReason::no_tap: return "no_tap";
    case FailureReason::none: break;
  }
  return "none";
}

int AttemptResult::PercentReached() const {
  if (tilesTotal <= 0) return 0;
  // Widened before the multiplication so that a large count cannot overflow an int. The division
  // drops the fraction: 199 of 200 tiles give 99, so 100 appears only when every tile was reached.
  return static_cast<int>((static_cast<long long>(tilesReached) * 100) / tilesTotal);
}

std::string AttemptResult::Line() const {
  char buffer[224];
  // A won attempt prints `none` whatever `failure` holds.
  std::snprintf(buffer, sizeof buffer,
                "result=%s tiles=%d/%d time=%.3f taps=%d mean_ms=%.2f sd_ms=%.2f failure=%s", won ? "won" : "failed",
                tilesReached, tilesTotal, static_cast<double>(songTime), offsets.count(), Printable(offsets.MeanMs()),
                Printable(offsets.SpreadMs()), FailureReasonName(won ? FailureReason::none : failure));
  return buffer;
}

}  // namespace pivot
