#pragma once
// SongComposer: turns a score and a level's taps into the timed MIDI events of a song: a count-in
// of four beats, then chords, bass and drums bar by bar (section by section) at the song's tempo,
// and the tap voice with one note on every tap moment (the level's taps, or the score's rhythm for
// a song without a level), a cymbal on the portal and a closing chord after the tail. The level's
// slow tiles, camera turns and colour changes shape the groove when the score asks for it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/Loudness.h"
#include "tools/content/Score.h"
#include "tools/content/TapTimeline.h"

namespace pivot::content {

constexpr int kTapChannel = 0;
constexpr int kPadChannel = 1;
constexpr int kBassChannel = 2;
constexpr int kDrumChannel = 9;

struct SongRequest {
  const Score* score = nullptr;
  int bpm = 0;
  std::vector<double> taps;  // song positions in seconds; empty: the score's rhythm for its length
  // The level's tap moments, in step with `taps` (or empty): their speeds, camera turns and colour
  // changes, for the half-time groove, the fills and the layers.
  std::vector<TapMoment> moments;
  double leadIn = 0;         // seconds of silence before the song position 0 (the level's addoffset)
  std::filesystem::path soundfont;
  int sampleRate = 44100;
  // The loudness the renderer brings the song to; none: only its peak is brought to -1 dBFS.
  std::optional<LoudnessTarget> loudness = LoudnessTarget{};
};

struct MidiEvent {
  enum class Kind { ProgramChange = 0, NoteOff = 1, NoteOn = 2 };  // the order at the same frame
  long long frame = 0;
  Kind kind = Kind::NoteOn;
  int channel = 0;
  int value = 0;  // the key, or the program of a program change
  int velocity = 0;
};

struct ComposedSong {
  std::vector<MidiEvent> events;  // sorted by frame, then kind
  std::vector<double> tapNotes;   // seconds into the file at which the tap voice starts a note
  double endSeconds = 0;          // the file's length: the closing chord and its release
};

// None, with *error, when the request makes no song.
std::optional<ComposedSong> ComposeSong(const SongRequest& request, std::string* error);

}  // namespace pivot::content
