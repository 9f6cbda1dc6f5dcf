#pragma once
// spectrum_recorder: makes the spectrum recordings that the game's bars replay, straight from the
// song files, without playing them. Each recording holds the frames the game's recording mode
// would take while the song plays: the same analysis (SpectrumAnalyzer: 2048-sample
// Blackman-Harris window, 1024-entry spectrum), the same frame rate (30 frames per second of
// song, one per update step of the bars) and the same bar mapping (the bins of the bars that
// BuildSpectrumBars lays out).
//
//   spectrum_recorder [--bars N] [--spacing X] [--fps F] SONG.mp3 OUT.bytes
//   spectrum_recorder [--bars N] [--spacing X] [--fps F] SONG.mp3... OUT_FOLDER
//
// With one song and an output ending in ".bytes" the recording is written to that file (its folder
// is created when missing); otherwise the output is a folder (created when missing) that receives "<song name>.bytes" for each song,
// the names under which the game looks the recordings up. A song that cannot be read is reported
// and skipped; the exit status is 0 when every song was recorded, 1 when one failed, 2 for bad
// arguments.

#include <ostream>
#include <string>
#include <vector>

#include "game/fx/SpectrumTemplate.h"

namespace pivot::recorder {

struct Options {
  SpectrumLayout layout;
  int framesPerSecond = 30;
  std::vector<std::string> songs;
  std::string output;
};

// The options, or false with the reason in *error.
bool ParseArguments(const std::vector<std::string>& arguments, Options* options, std::string* error);

// Records every song of the options; reports each recording on `out`, each failure on `err`.
int Run(const Options& options, std::ostream& out, std::ostream& err);

// The command line: parses, runs, and prints the usage on bad arguments.
int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace pivot::recorder
