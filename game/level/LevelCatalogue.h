#pragma once
// LevelCatalogue: the levels as the level list names them: each level's caption (its song's title)
// and its world, read from the packaged level data, with the worlds' names kept here.
//
// A level whose data is not packaged (or cannot be read) is still listed, with no caption and the
// world its number falls in (worlds start at levels 0, 4, 8 and 13), so the list never loses a row.

#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Resources.h"
#include "game/base/UserData.h"

namespace pivot {

struct LevelEntry {
  int level = 0;
  std::string caption;  // empty: the level data names none
  int world = 0;
};

class LevelCatalogue {
 public:
  static constexpr int kLevelCount = UserData::MAX_LEVEL;  // levels 0 to 16
  static constexpr int kWorldCount = 4;

  // The name of world `world` (0 to 3, as the level data numbers them); "World <n + 1>" for any other.
  static std::string WorldName(int world);
  // The world level `level` falls in by its number alone.
  static int WorldOfNumber(int level);

  // Every level from 0 to 16, in order, from the level data under `resources`.
  static std::vector<LevelEntry> Read(engine::Resources& resources);
  // The same from the running Engine's resources; only the fallbacks when no Engine runs.
  static std::vector<LevelEntry> Read();
};

}  // namespace pivot
