#pragma once
// ResumeCountIn: the count-in before a paused level goes on, as a plain value of DSP clock times.
// It lasts a whole number of beats at the song's tempo from the moment it starts; at its end the
// music and the dots move on from the position they were paused at. Its clicks fall on the
// song's own beat grid, as if the song had played on through the count-in and reached the paused
// position at its end: the clicks and the beats the music plays next make one steady pulse.
// There is one click in each beat of the count-in, the last no later than its end.
//
// The `Conductor` owns the one that runs and decides what a click and the end do.

namespace pivot {

struct ResumeCountIn {
  double endDsp = 0;        // the DSP reading at which the count-in is over
  double nextClickDsp = 0;  // the DSP reading of the next click
  double beatSeconds = 0;   // DSP seconds per beat
  int clicksLeft = 0;

  // A count-in of `beats` beats (at least 1) from `startDsp`, for a song of `crotchet` song
  // seconds per beat played at tempo `multiplier` (both positive), paused at `pausedPosition`.
  static ResumeCountIn Start(double startDsp, int beats, float crotchet, float multiplier, float pausedPosition);

  // Whether a click is due at `nowDsp`: the first due click is taken (the next moves on by one
  // beat) and true comes back. At most one per call.
  bool TakeDueClick(double nowDsp);
  bool IsOver(double nowDsp) const { return nowDsp >= endDsp; }
};

}  // namespace pivot
