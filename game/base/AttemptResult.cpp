#include "game/base/AttemptResult.h"

#include <cstdio>

namespace pivot {
namespace {
// Two decimals, with no "-0.00" for a value that rounds to zero.
double Printable(double ms) { return ms > -0.005 && ms < 0.005 ? 0.0 : ms; }
}  // namespace

std::string AttemptResult::Line() const {
  char buffer[192];
  std::snprintf(buffer, sizeof buffer, "result=%s tiles=%d/%d time=%.3f taps=%d mean_ms=%.2f sd_ms=%.2f",
                won ? "won" : "failed", tilesReached, tilesTotal, static_cast<double>(songTime), offsets.count(),
                Printable(offsets.MeanMs()), Printable(offsets.SpreadMs()));
  return buffer;
}

}  // namespace pivot
