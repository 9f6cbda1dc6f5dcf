#pragma once
// Plays one level without a window or an audio device, as fast as the machine allows, for tests,
// tools and people checking a level: the real play scene on the headless backend, tapped by the
// AutoPlayer (at the ideal moments, or at given song positions), `fps` updates per song second
// (every tap is judged at its own moment whatever the rate). It prints one last line
//   result=<won|failed> tiles=<reached>/<total> time=<song position at the end, seconds>
//          taps=<landed taps> mean_ms=<their mean offset> sd_ms=<their spread>
//          failure=<none|early|late|no_tap>
// (on one line, see AttemptResult) and returns one of the exit statuses below (the message on standard error).
//
// A level of any length plays to its end: the miss rule ends every attempt, and the run only
// gives up (an error) when a level has gone on well past the longest it could last.
//
// The player's saved progress is untouched: the run keeps its preferences and data in a
// temporary folder of its own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/base/AttemptResult.h"

namespace pivot {

// The exit statuses of `pivot`.
enum ExitStatus : int {
  kExitWon = 0,     // the level was won (and any other run ended well)
  kExitError = 1,   // something went wrong, or the command line is wrong (then nothing was run or saved)
  kExitFailed = 3,  // the level was played and failed
};

struct CommandLinePlayOptions {
  // A packaged level (none: level 0) ...
  std::optional<int> level;
  // ... or a level string at a tempo, with no packaged data and no music.
  std::optional<std::string> levelString;
  int bpm = 0;
  // ... or an own level: its folder, or the level.json in it.
  std::filesystem::path levelFile;
  // Tap at the ideal moments, or at these song positions.
  bool autoplay = false;
  std::vector<float> tapTimes;
  // The player's latency in ms, taken off every press moment before it is judged (stored as the
  // headless device's input offset of the run's own preferences).
  int inputOffsetMs = 0;
  // Updates per second of DSP time.
  int fps = kDefaultFps;
  static constexpr int kDefaultFps = 60;
  static constexpr int kMinFps = 10;
  static constexpr int kMaxFps = 1000;
  // The packaged resources and streaming assets; empty: the usual places.
  std::filesystem::path resourcesDir;
  std::filesystem::path streamingAssetsDir;
};

// The first mistake in the options, as a usage error that names the option: a level outside
// 0 to 16, a level string that is not UTF-8 or that the level language refuses, a string without
// a positive tempo, more than one of a level, a string and a level file, or a level file that is
// not there. None when they can be played.
std::optional<std::string> FindUsageError(const CommandLinePlayOptions& options);
// The same for a level number alone (the window's --level goes through it too).
std::optional<std::string> FindLevelNumberError(int level);

// The song time by which a level must have ended: the miss rule ends an attempt when a beat pair
// goes by without a switch at the slowest speed, so no play of `tiles` tiles lasts longer than the
// count-in and that much per tile. A margin covers the last turns.
double LongestPlaySeconds(int tiles, float crotchetSeconds);

// How a headless play ended: the exit status, and the attempt's result when it was played to
// its end (won or failed).
struct HeadlessPlayOutcome {
  int status = kExitError;
  std::optional<AttemptResult> result;
};

// Plays the level; messages go to standard error, nothing to standard output.
HeadlessPlayOutcome PlayHeadless(const CommandLinePlayOptions& options);
// Plays the level and prints its result line.
int RunCommandLinePlay(const CommandLinePlayOptions& options);

}  // namespace pivot
