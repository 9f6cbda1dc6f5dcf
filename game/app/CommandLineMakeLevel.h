#pragma once
// CommandLineMakeLevel: `pivot --make-level SONG.mp3 [--difficulty easy|normal|hard] [--name NAME]
// [--bpm B]` makes an own level in the player's data folder and prints one line
//   made=<yes|no> folder=<the level's folder> bpm=<tempo> first_beat=<s> confidence=<0..1> taps=<n>
// then what was made or what went wrong (standard error when nothing was made). Exit 0 when made.

#include <filesystem>
#include <optional>
#include <string>

#include "game/app/OwnLevelLibrary.h"

namespace pivot {

struct MakeLevelOptions {
  std::filesystem::path song;
  OwnLevelDifficulty difficulty = OwnLevelDifficulty::Normal;
  std::string name;
  std::optional<double> bpm;      // make it at this tempo (half or double the one found)
  std::filesystem::path dataDir;  // empty: the player's data folder
};

// The result line of a make (without the message).
std::string MakeLevelResultLine(const OwnLevelMakeResult& result);

int RunMakeLevel(const MakeLevelOptions& options);

}  // namespace pivot
