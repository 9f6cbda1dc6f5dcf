/*
 * Checks the level list built from JSON files and the names given to worlds. The first test writes
 * a few level and clip files into a scratch folder, reads the catalogue from it and compares
 * chosen rows. The second needs no files and asks for names by number.
 */
#include "game/level/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& json) {
  fs::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(file) << json;
}

// Each level takes its caption from its song's data and its world from its own; a level whose data
// is missing or unusable keeps its row, with the world its number falls in and no caption.
TEST(LevelCatalogue, CaptionsAndWorldsComeFromTheLevelDataAndMissingDataKeepsTheRow) {
  testing::ScratchFolder scratch("pivot_level_catalogue");
  const fs::path folder = scratch.path();
  Write(folder / "levels/2.json", R"({"type": "LevelDataMaster", "level": 2, "clipName": "clips/two", "world": 3})");
  Write(folder / "clips/two.json", R"({"type": "ClipData", "caption": "Staircase"})");
  Write(folder / "levels/9.json", R"({"type": "LevelDataMaster", "level": 9, "clipName": "clips/none", "world": 2})");
  Write(folder / "levels/11.json", R"({"type": "ClipData", "caption": "Not a level"})");
  engine::Resources resources(folder);
  const std::vector<LevelEntry> entries = LevelCatalogue::Read(resources);
  ASSERT_EQ(entries.size(), 17u);
  struct Case {
    int level;
    const char* caption;
    int world;
  };
  // Level 2 shows that stored data wins: its file says world 3, while its neighbour 3, without
  // data, falls in world 0. The fallback changes between 3 and 4 and between 12 and 13, so it is
  // not a plain division by four.
  const Case cases[] = {
      {0, "", 0}, {2, "Staircase", 3}, {3, "", 0}, {4, "", 1}, {9, "", 2}, {11, "", 2}, {12, "", 2}, {13, "", 3}, {16, "", 3},
  };
  for (const Case& c : cases) {
    const LevelEntry& entry = entries[static_cast<size_t>(c.level)];
    EXPECT_EQ(entry.level, c.level);
    EXPECT_EQ(entry.caption, c.caption) << c.level;
    EXPECT_EQ(entry.world, c.world) << c.level;
  }
}

TEST(LevelCatalogue, TheFourWorldsHaveNamesAndAnyOtherNumberIsNamedByIt) {
  EXPECT_EQ(LevelCatalogue::WorldName(0), "Dusk");
  EXPECT_EQ(LevelCatalogue::WorldName(1), "Lagoon");
  EXPECT_EQ(LevelCatalogue::WorldName(2), "Ember");
  EXPECT_EQ(LevelCatalogue::WorldName(3), "Aurora");
  // Unnamed worlds are shown counting from one, so 4 gives 5 and -1 gives 0.
  EXPECT_EQ(LevelCatalogue::WorldName(4), "World 5");
  EXPECT_EQ(LevelCatalogue::WorldName(-1), "World 0");
}

}  // namespace
}  // namespace pivot
