#pragma once
// SongBeats: the beat of a player's song found from its sound: the tempo, the first beat, how
// steady the beat is, and the strong onsets that fall halfway between beats.
//
// The onsets come from aubio (spectral flux), each one refined to the millisecond on the rise of
// the song's high-passed energy. aubio's tempo gives a first guess; a straight beat grid (tempo
// and phase) is then fitted by least squares to every onset that lies near a grid beat, over the
// whole song, starting from the phase where the onsets' mean falls or from the one where most of
// their strength lines up, whichever fits more beats (a strong swung or syncopated part pulls the
// mean off the beat), and half and double the tempo are tried too: the fastest grid that most beats of
// the song agree with wins. Then the tempo is moved by an octave towards the range songs are
// tapped in: above 160 bpm to the half when the beats between the half's carry only soft hits (a
// rock beat's hats on every half beat), below 80 bpm to the double when that still fits most beats
// (a syncopated figure). The first beat is the earliest grid beat with an onset on it.
//
// The browser build has no aubio: Analyse then says that the desktop game is needed.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace pivot {

struct SongBeats {
  double bpm = 0;               // the tempo of the fitted grid
  double firstBeatSeconds = 0;  // the earliest grid beat with an onset on it, from the song's start
  double confidence = 0;        // 0..1: the share of grid beats (first to last onset) that have an onset
  double durationSeconds = 0;   // the song's length
  // Strong onsets halfway between two beats, as the number of half beats after the first beat
  // (always odd), in order.
  std::vector<long> strongHalfBeats;
  // Every onset found, in seconds from the song's start (after refinement), in order.
  std::vector<double> onsetSeconds;

  double SecondsPerBeat() const { return 60.0 / bpm; }
  // The time of beat `index` (0: the first beat), in seconds from the song's start.
  double BeatSeconds(double index) const { return firstBeatSeconds + index * SecondsPerBeat(); }

  // Whether this build can analyse songs (false in the browser build).
  static bool Available();
  // The beat of the clip; none when the song has no onsets at all (silence), with the reason.
  static std::optional<SongBeats> Analyse(const engine::AudioClip& clip, std::string* error);
};

}  // namespace pivot
