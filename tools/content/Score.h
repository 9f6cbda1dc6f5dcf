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
//
// Song-wide settings that a score may add (a score without them sounds exactly as before):
//
//   meter 6/8              # bar 3 felt as two dotted beats (meter 3/4 is bar 3, meter 4/4 bar 4)
//   swing 0.6              # the off-beat eighth (or sixteenth) of every groove pair falls at 0.6
//                          # of the pair instead of 0.5; drums and bass only, never the tap voice
//   kit 25                 # the drum kit: GM kit number on the drum channel (0 standard, 8 room,
//                          # 16 power, 24 electronic, 25 TR-808, 32 jazz, 40 brush, 48 orchestra)
//   key A minor            # the scale of the motifs: a note and major, minor, dorian, mixolydian,
//                          # lydian, phrygian or harmonic
//   motif 1 3 5 3 2        # a melody of scale degrees (1-14; -7 to -1 below the key note) that
//   motif 5 4 3 2 1        # the tap voice plays instead of the walk: the motifs in turn, one degree
//                          # a tap, every second time round the motifs a third higher. A degree
//                          # equal to the one before moves one step up (a struck key needs a new pitch)
//   halftime               # on the level's slow tiles the drums play their bar over two bars
//   fill midtom 70         # on a camera turn: four sixteenths over the beat before (that drum, then
//                          # the one two keys lower, rising to the velocity) and a crash on the turn
//   layer shaker 50 x.x.x.x.   # a drum line that each colour change brings in or takes out (off at first)
//   check_onsets 3         # still read, for older scores; the level checker now judges every
//                          # song's taps at 3 times the mean onset at the tapless eighths
//
// Sections: `section NAME BARS` starts a section of that many bars; the lines after it (chords, tap,
// pad, bass, drum, accent and these two) set that section only, starting from the arrangement of
// the lines before the first section (a section's first drum line replaces the drums). Each
// section's chords start again from its first bar; instruments change at its first bar. The last
// section lasts to the end of the song; a score without sections is one section the length of
// the song.
//
//   section intro 4
//   dynamics 0.7           # velocity scale of the pad, bass and drums (not the tap voice)
//   transpose 2            # semitones up for chords, bass, pad and melody (a key change)
//   pad none               # (in a section: no pad there)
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

// What a section plays: the whole song's, for a score without sections.
struct Arrangement {
  std::vector<Chord> chords;
  Voice tap{12, 100};
  int tapOctave = 5;
  Voice pad;
  Voice bass;
  std::string bassSteps = "r...r...";
  std::vector<DrumLine> drums;
  DrumLine accent{37, 60, "x"};  // doubles each tap; velocity 0 for none
  double dynamics = 1.0;         // velocity scale of pad, bass and drums
  int transpose = 0;             // semitones
};

struct Section {
  std::string name;
  int bars = 0;
  Arrangement arrangement;
};

struct Score : Arrangement {
  std::string title;
  int tempo = 0;  // 0: take the level's
  int beatsPerBar = 4;
  bool compoundMeter = false;  // 6/8: the bar's beats are felt in two dotted halves
  double swing = 0.5;          // where the off-beat of a groove pair falls (0.5 straight)
  int kit = -1;                // GM drum kit; -1: none chosen (the synthesiser's standard kit)
  int keyRoot = 0;             // pitch class of the motifs' key note
  std::vector<int> scale{0, 2, 4, 5, 7, 9, 11};
  std::vector<std::vector<int>> motifs;  // scale degrees; empty: the melody walk
  bool halftime = false;
  DrumLine fill{47, 0, "xxxx"};  // velocity 0: no fills on camera turns
  std::vector<DrumLine> layers;  // toggled by colour changes
  double minimumProminence = 0;  // from an older score's check_onsets line; the checker uses its own 3
  std::vector<Section> sections;
  int tailBars = 2;
  std::string rhythm;  // the tap voice's steps without a level
  int lengthBars = 0;
  unsigned seed = 1;
  std::filesystem::path file;
};

// A chord symbol ("Am", "F#7", "Bbmaj7"); none when it is not one.
std::optional<Chord> ParseChord(const std::string& symbol);

// The arrangement of bar `bar` (0 is the first bar of music): its section's, or the score's.
const Arrangement& ArrangementAt(const Score& score, int bar);
// The section index of `bar`; -1 for a score without sections.
int SectionAt(const Score& score, int bar);

// Reads a score. None, with *error naming the file and the line, on any line it does not understand.
std::optional<Score> ReadScore(const std::filesystem::path& file, std::string* error);

}  // namespace pivot::content
