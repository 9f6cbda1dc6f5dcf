#pragma once
// GameRecords: the player's records over every level, as the ending shows them: each level's
// best result, how many levels were won, and the average of the won levels' best accuracies.
//
// The average takes only the won levels that have an accuracy (a level won without a landed tap
// has none); with none of those, there is no average.

#include <array>
#include <optional>

#include "game/base/UserData.h"

namespace pivot {

struct GameRecords {
  std::array<UserData::LevelBest, UserData::MAX_LEVEL> levels{};  // index: level number
  int levelsWon = 0;
  // The mean of the won levels' best accuracies, in ms, and how many levels it is taken over.
  std::optional<double> averageAccuracyMs;
  int levelsWithAccuracy = 0;

  static GameRecords Of(const UserData& user);
};

}  // namespace pivot
