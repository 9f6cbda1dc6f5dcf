#include "game/audio/ResumeCountIn.h"

#include <algorithm>
#include <cmath>

namespace pivot {

ResumeCountIn ResumeCountIn::Start(double startDsp, int beats, float crotchet, float multiplier,
                                   float pausedPosition) {
  beats = std::max(beats, 1);
  ResumeCountIn countIn;
  countIn.beatSeconds = static_cast<double>(crotchet) / static_cast<double>(multiplier);
  countIn.endDsp = startDsp + beats * countIn.beatSeconds;
  // How far the paused position is past the latest beat of the song, in DSP seconds: the last
  // click comes that long before the end.
  const double position = pausedPosition;
  const double sinceBeat = position - std::floor(position / crotchet) * crotchet;
  const double lastClick = countIn.endDsp - sinceBeat / static_cast<double>(multiplier);
  countIn.clicksLeft = beats;
  countIn.nextClickDsp = lastClick - (beats - 1) * countIn.beatSeconds;
  return countIn;
}

bool ResumeCountIn::TakeDueClick(double nowDsp) {
  if (clicksLeft <= 0 || nowDsp < nextClickDsp) return false;
  --clicksLeft;
  nextClickDsp += beatSeconds;
  return true;
}

}  // namespace pivot
