/*
 * Derives click times from the first click plus whole beats, so that rounding errors do not add up
 * from click to click.
 */
#include "game/base/TapAlong.h"

#include <algorithm>
#include <cmath>

namespace pivot {

TapAlong TapAlong::Start(double startDsp) {
  TapAlong run;
  run.firstClickDsp_ = startDsp + kBeatSeconds;
  return run;
}

std::optional<double> TapAlong::TakeClickDueBy(double untilDsp) {
  if (clicksGiven_ >= kClicks || TapsTaken() >= kTapsWanted) return std::nullopt;
  const double click = firstClickDsp_ + clicksGiven_ * kBeatSeconds;
  if (untilDsp < click) return std::nullopt;
  ++clicksGiven_;
  return click;
}

double TapAlong::NearestClickDsp(double dsp) const {
  // A press 1.3 s after the first click is 2.17 beats on, rounds to beat 2 (1.2 s) and counts as
  // 100 ms late.
  const double beats = std::round((dsp - firstClickDsp_) / kBeatSeconds);
  return firstClickDsp_ + std::clamp(beats, 0.0, static_cast<double>(kClicks - 1)) * kBeatSeconds;
}

void TapAlong::AddTap(double pressDsp) {
  if (TapsTaken() >= kTapsWanted || IsOver(pressDsp)) return;
  offsetsMs_.push_back((pressDsp - NearestClickDsp(pressDsp)) * 1000.0);
}

bool TapAlong::IsOver(double nowDsp) const {
  if (TapsTaken() >= kTapsWanted) return true;
  // The last click is number 23 counting from 0, so the run ends 23.5 beats, or 14.1 s, after the
  // first.
  return nowDsp >= firstClickDsp_ + (kClicks - 0.5) * kBeatSeconds;
}

}  // namespace pivot
