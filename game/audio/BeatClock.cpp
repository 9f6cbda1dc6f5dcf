/*
 * Moves the song position and advances the beat, bar and hit times by whole steps from their own
 * last values, not from the current position, so late frames add no drift.
 */
#include "game/audio/BeatClock.h"

namespace pivot {

void BeatClock::SetSongCrotchet(float secondsPerBeat, float addoffset) {
  offset = addoffset;
  crotchet = secondsPerBeat;
  nextbeattime = 0;
  nextbartime = 0;
}

void BeatClock::MoveTo(double dspNow, float multiplier) {
  const float previous = songPosition;
  songPosition = PositionAt(dspNow, multiplier);
  deltasongpos = songPosition - previous;
}

bool BeatClock::CountBeatIfDue() {
  if (!(songPosition > nextbeattime)) return false;
  nextbeattime += crotchet;
  beatCount += 1;
  return true;
}

void BeatClock::CountBar() {
  nextbartime += crotchet * crotchetsperbar;
  barCount += 1;
}

// With a crotchet of 0.5 and speed 1, a sweep of 1.1 half-turns moves lastHitPosition on by 0.55.
void BeatClock::RecordHitAt(float pressPosition, float sweptHalfTurns, float speed) {
  ActualLastHit = pressPosition;
  lastHitPosition += crotchet * sweptHalfTurns / speed;
}

}  // namespace pivot
