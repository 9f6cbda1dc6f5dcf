#pragma once
// Plays one level without a window or an audio device, as fast as the machine allows, for tests,
// tools and people checking a level: the real play scene on the headless backend, tapped by the
// AutoPlayer (at the ideal moments, or at given song positions). It prints one last line
//   result=<won|failed> tiles=<reached>/<total> time=<song position at the end, seconds>
// and returns 0 for won, 3 for failed, 1 for an error (the message on standard error).
//
// The player's saved progress is untouched: the run keeps its preferences and data in a
// temporary folder of its own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pivot {

struct CommandLinePlayOptions {
  // A packaged level ...
  std::optional<int> level;
  // ... or a level string at a tempo, with no packaged data and no music.
  std::optional<std::string> levelString;
  int bpm = 0;
  // Tap at the ideal moments, or at these song positions.
  bool autoplay = false;
  std::vector<float> tapTimes;
  // The packaged resources and streaming assets; empty: the usual places.
  std::filesystem::path resourcesDir;
  std::filesystem::path streamingAssetsDir;
  // How long the level may take before the run gives up, in seconds of song time.
  float timeLimitSeconds = 30 * 60;
};

// Reads one tap time (seconds of song position) per line; blank lines and lines starting with '#'
// are skipped. None, with *error naming the line, when a line is not a number.
std::optional<std::vector<float>> ReadTapTimes(const std::filesystem::path& file, std::string* error);

int RunCommandLinePlay(const CommandLinePlayOptions& options);

}  // namespace pivot
