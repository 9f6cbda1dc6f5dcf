#pragma once
// BeatClock: the arithmetic of the music clock as a plain value. From DSP clock readings it
// derives the song position (the difference from the start reference taken in double, narrowed
// to single precision, scaled by the tempo multiplier, minus the calibration and the song's
// offset), numbers the beats and bars one at a time as the position passes their times, and keeps
// the dots' sweep reference: where the current half-turn is measured from and where the latest
// switch landed.
//
// Everything but the DSP readings is single precision, as the game's timing rules are. The
// `Conductor` owns one and is its only writer; anything else reads it through the Conductor.

#include "game/level/ClipData.h"

namespace pivot {

struct BeatClock {
  float crotchet = 0;         // seconds per beat
  float songPosition = 0;     // seconds, at the latest move
  double dspMusicTime = 0;    // DSP reading when the music was started
  float calibrationTime = 0;  // subtracted from the position
  float offset = 0;           // the song's addoffset, subtracted from the position
  float deltasongpos = 0;     // how far the position moved at the latest move
  float nextbeattime = 0;     // the position after which the next beat is counted
  int beatCount = 0;
  float nextbartime = 0;      // the position after which the next bar is counted
  int barCount = 0;
  float crotchetsperbar = 8.0f;
  float lastHitPosition = 0;  // where the pivot's current half-turn is measured from
  float ActualLastHit = 0;    // the position of the latest successful switch

  // The calibration that ResetCalibrationValue applies.
  static constexpr float kCalibration = 0.08f;

  // Seconds per beat of a song at `bpm` (positive): 60 / bpm, divided in single precision.
  static float CrotchetFor(int bpm) { return 60.0f / static_cast<float>(bpm); }
  // Seconds per beat of a song: 60 / its exact tempo when it has one, else CrotchetFor(bpm).
  static float CrotchetFor(const ClipData& song) {
    return song.HasExactTempo() ? 60.0f / song.bpmExact : CrotchetFor(song.bpm);
  }

  // Takes a song's tempo and offset. The beat and bar times start again from 0; the counts stay.
  void SetSong(int bpm, float addoffset) { SetSongCrotchet(CrotchetFor(bpm), addoffset); }
  void SetSong(const ClipData& song) { SetSongCrotchet(CrotchetFor(song), song.addoffset); }
  void SetSongCrotchet(float secondsPerBeat, float addoffset);

  // The song position at the DSP reading `dspNow`, without moving the clock.
  float PositionAt(double dspNow, float multiplier) const {
    const float elapsed = static_cast<float>(dspNow - dspMusicTime);
    return multiplier * elapsed - calibrationTime - offset;
  }
  // The DSP reading at which the song position is `position`: the inverse of PositionAt, in double.
  double DspAt(float position, float multiplier) const {
    return dspMusicTime + (static_cast<double>(position) + calibrationTime + offset) / multiplier;
  }
  // Moves the song position to the DSP reading `dspNow`; deltasongpos is how far it moved.
  void MoveTo(double dspNow, float multiplier);

  // Counts the next beat if the position has passed its time (strictly): the beat time moves on
  // by one crotchet and true comes back. At most one beat per call, so beats that fall due in one
  // long frame follow one per move.
  bool CountBeatIfDue();
  // Whether the position has passed the next bar time (strictly). The bar is announced before it
  // is counted, so listeners see the count from before it.
  bool BarIsDue() const { return songPosition > nextbartime; }
  // Counts the bar: the bar time moves on by crotchetsperbar crotchets.
  void CountBar();

  // A switch landed at the current position after the sweep turned `sweptHalfTurns` half-turns
  // from its start at game speed `speed`: ActualLastHit takes the position, and lastHitPosition
  // moves on to the moment the sweep reached the landing angle exactly, so an early or late tap
  // does not shift the rhythm that follows.
  void RecordHit(float sweptHalfTurns, float speed) { RecordHitAt(songPosition, sweptHalfTurns, speed); }
  // The same for a switch judged at song position `pressPosition` (the moment the tap was
  // pressed): ActualLastHit takes that position.
  void RecordHitAt(float pressPosition, float sweptHalfTurns, float speed);
};

}  // namespace pivot
