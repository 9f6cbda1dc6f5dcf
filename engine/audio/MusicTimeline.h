#pragma once
// MusicTimeline: where a song is, worked out from the DSP clock alone: a song that plays has an
// anchor, the DSP moment at which its position 0 is (or was) heard, and a speed; its position at a
// DSP moment is the time since the anchor times the speed. Pausing holds the position, playing again
// re-anchors it at the DSP moment of the call, and a new speed or loop flag while playing
// re-anchors it where it stands. A song that is not looping stops at its end (when its length is
// known) and starts over from 0 at the next Start. Positions and lengths are seconds of the song.
// The browser's music plug-in plays its source node from these anchors, so what is heard and the
// position the game reads come from one clock.

namespace engine {

class MusicTimeline {
 public:
  // A song of unknown length (still decoding) plays on without an end.
  void SetDuration(double seconds) { duration_ = seconds > 0 ? seconds : -1; }
  double duration() const { return duration_; }
  bool durationKnown() const { return duration_ > 0; }

  // Back to position 0, not playing; the speed and loop flag stay.
  void Reset();
  // Plays from the held position (from 0 after the end) at DSP moment `dspNow`; false when it
  // already plays.
  bool Start(double dspNow);
  // Holds the position of `dspNow`; false when it was not playing.
  bool Pause(double dspNow);
  // A speed above 0 (anything else is refused: false).
  bool SetRate(double rate, double dspNow);
  void SetLoop(bool loop, double dspNow);

  // The position at `dspNow`; a song past its end (not looping) stops there.
  double Position(double dspNow);
  bool Playing(double dspNow);
  // Whether it played at the last call (an end not yet noticed still reads as playing).
  bool playing() const { return playing_; }

  double anchor() const { return anchor_; }
  double rate() const { return rate_; }
  bool loop() const { return loop_; }

 private:
  void AnchorAt(double position, double dspNow) { anchor_ = dspNow - position / rate_; }

  double duration_ = -1;
  double rate_ = 1.0;
  bool loop_ = false;
  bool playing_ = false;
  double anchor_ = 0;
  double held_ = 0;
};

}  // namespace engine
