/*
 * Gathers the best result of each level in one pass, with totals and an average accuracy.
 */
#include "game/base/GameRecords.h"

namespace pivot {

GameRecords GameRecords::Of(const UserData& user) {
  GameRecords records;
  long accuracySum = 0;
  for (int level = 0; level < UserData::MAX_LEVEL; ++level) {
    const UserData::LevelBest best = user.BestOf(level);
    records.levels[static_cast<size_t>(level)] = best;
    if (!best.won) continue;
    ++records.levelsWon;
    // A won level without a stored accuracy counts as won but stays out of the average.
    if (!best.accuracyMs) continue;
    accuracySum += *best.accuracyMs;
    ++records.levelsWithAccuracy;
  }
  if (records.levelsWithAccuracy > 0)
    records.averageAccuracyMs = static_cast<double>(accuracySum) / records.levelsWithAccuracy;
  return records;
}

}  // namespace pivot
