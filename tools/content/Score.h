#pragma once
// A song's score: the arrangement around the level's taps, one setting a line ('#' comments).
//
//   title Morning Walk
//   tempo 96               # optional with a level (must then match its bpm); required without
//   bar 4                  # beats per bar of the chords and the drum patterns
//   chords C G Am F        # one chord per bar, repeated; C Cm C7 Cmaj7 Cm7 Csus4 Cdim, # and b
//   tap 12 5 100           # the tap voice: GM program, octave (C of octave 5 is MIDI 60), velocity
//   pad 89 45              # held chords: GM program, velocity (leave out for none)
//   bass 33 80 r.r.f.r.    # bass: program, velocity, steps per bar (r root, f fifth, o octave)
//   drum kick 90 x...x...  # a drum, its velocity and its steps per bar (x hit, . rest)
//   accent rim 60          # a drum doubling every tap note, for a sharp attack (accent none: off)
//   tail 2                 # bars after the last tap
//   rhythm x.x.xx.x        # the tap voice's steps per bar when the song has no level (stock songs)
//   length 16              # bars of a song without a level
//   seed 7                 # the tap voice's melody walk
//
// Every song starts with a count-in of four beats on sticks; the music (bar 0) starts on beat 4,
// so that the first tap of a level that starts with R falls on its first downbeat.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pivot::content {

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root
  std::string name;
};

struct DrumLine {
  int note = 0;       // General MIDI percussion key
  int velocity = 90;
  std::string steps;  // 'x' hit, '.' rest, spread evenly over one bar
};

struct Voice {
  int program = -1;  // General MIDI program (0-based); -1 for none
  int velocity = 80;
};

struct Score {
  std::string title;
  int tempo = 0;  // 0: take the level's
  int beatsPerBar = 4;
  std::vector<Chord> chords;
  Voice tap{12, 100};
  int tapOctave = 5;
  Voice pad;
  Voice bass;
  std::string bassSteps = "r...r...";
  std::vector<DrumLine> drums;
  DrumLine accent{37, 60, "x"};  // doubles each tap; velocity 0 for none
  int tailBars = 2;
  std::string rhythm;  // the tap voice's steps without a level
  int lengthBars = 0;
  unsigned seed = 1;
  std::filesystem::path file;
};

// A chord symbol ("Am", "F#7", "Bbmaj7"); none when it is not one.
std::optional<Chord> ParseChord(const std::string& symbol);

// Reads a score. None, with *error naming the file and the line, on any line it does not understand.
std::optional<Score> ReadScore(const std::filesystem::path& file, std::string* error);

}  // namespace pivot::content
