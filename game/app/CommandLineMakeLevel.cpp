/*
 * Makes an own level through OwnLevelLibrary and reports it: the result line goes to standard
 * output either way, and the message after it goes there only on success.
 */
#include "game/app/CommandLineMakeLevel.h"

#include <cstdio>

#include "engine/io/Paths.h"

namespace pivot {

std::string MakeLevelResultLine(const OwnLevelMakeResult& result) {
  char numbers[160];
  // Only the numbers go through the fixed buffer; the folder, whose length has no such bound, is
  // joined as a string below.
  std::snprintf(numbers, sizeof numbers, " bpm=%.3f first_beat=%.4f confidence=%.2f taps=%d", result.bpm,
                result.firstBeatSeconds, result.confidence, result.taps);
  // A result without a level prints folder=none, so the line keeps all its fields.
  const std::string folder = result.level ? result.level->folder.string() : "none";
  return std::string("made=") + (result.made ? "yes" : "no") + " folder=" + folder + numbers;
}

int RunMakeLevel(const MakeLevelOptions& options) {
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::Paths(engine::PathOptions{}).dataDir() : options.dataDir;
  OwnLevelLibrary library(dataDir);
  const OwnLevelMakeResult result = library.Make(options.song, options.difficulty, options.name, options.bpm);
  std::printf("%s\n", MakeLevelResultLine(result).c_str());
  if (result.made) {
    std::printf("%s\n", result.message.c_str());
    return 0;
  }
  std::fprintf(stderr, "pivot: %s\n", result.message.c_str());
  // The window offers the other tempo as a button; here it is an option to run again with.
  if (result.suggestedBpm)
    std::fprintf(stderr, "pivot: to make it at %.1f bpm, run the same command with --bpm %.1f\n", *result.suggestedBpm,
                 *result.suggestedBpm);
  return 1;
}

}  // namespace pivot
