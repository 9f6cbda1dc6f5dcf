// Levels from the test resources, loaded and built the way the play scene's Init does it, in a
// headless Engine.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "game/level/DataLoader.h"
#include "game/level/GameData.h"
#include "game/play/FloorTemplate.h"
#include "game/play/LevelLoader.h"
#include "tests/game/level/TestResources.h"

namespace pivot {
namespace {

// Runs stored levels through the whole chain from level number to tiles. The engine is declared
// before the other members, so it is built first and destroyed last, after the references into its
// world.
class LevelEndToEndTest : public testing::Test {
 protected:
  // The tile template has to be registered before a build, since MakeLevel creates its tiles from
  // the template's path.
  LevelEndToEndTest() {
    RegisterFloorTemplate(world(), PlaceholderFloorContent());
    gameWorld = world().CreateNode("World")->AddComponent<GameWorld>();
  }
  engine::World& world() { return running.engine->world(); }

  // loadLevel, loadClip, MakeLevel; false (with the data left empty) when any step fails.
  bool Build(int level) {
    // Each step needs the one before it: the level data names the clip, and the clip holds the
    // level string. A missing result returns at once, so nothing empty is dereferenced.
    DataLoader loader;
    data.levelData = loader.loadLevel(level);
    if (!data.levelData) return false;
    data.clipData = loader.loadClip(data.levelData->clipName);
    if (!data.clipData) return false;
    // MakeLevel returns an error when it refuses and nothing on success, hence the negation. The
    // last argument is the label its log messages begin with.
    return !LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, data.clipData->levelData,
                                    "level " + std::to_string(level));
  }
  // The cast is unchecked: the index must be below Count(), and the list must hold only floor
  // tiles.
  FloorObject& Tile(int index) { return static_cast<FloorObject&>(*gameWorld->GetObject(index)); }
  engine::Vec3 Cell(int index) { return Tile(index).node().localPosition(); }

  testing_support::TestEngine running;
  engine::Ref<GameWorld> gameWorld;
  GameData data;
};

TEST_F(LevelEndToEndTest, LevelZeroBuildsTheFirstSong) {
  ASSERT_TRUE(Build(0));
  EXPECT_EQ(data.clipData->caption, "First Steps");
  EXPECT_EQ(data.clipData->bpm, 120);
  EXPECT_FLOAT_EQ(data.clipData->addoffset, 0.05f);
  ASSERT_EQ(gameWorld->Count(), 5);
  EXPECT_EQ(Cell(4), (engine::Vec3{2, 2, 0}));
  EXPECT_EQ(Tile(3).iconsprite->sprite(), Tile(3).sprIconFast);
  EXPECT_EQ(Tile(4).levelnumber, -1);
}

// A letter that moves adds a tile, and the modifiers after it apply to that tile. S follows the
// second R, so tile 2 gets speed 0.25; X follows the second U, so tile 4 gets 0.5. Tile 7, the
// first D, takes both P and '<', and H3 gives tile 9 colour scheme 3.
TEST_F(LevelEndToEndTest, LevelOneHasSpeedsCameraTurnsAndAPortal) {
  ASSERT_TRUE(Build(1));  // "RRSUUXLOLDP<DRH3R9RR"
  ASSERT_EQ(gameWorld->Count(), 13);
  EXPECT_EQ(Tile(2).Speed, 0.25f);
  EXPECT_EQ(Tile(4).Speed, 0.5f);
  EXPECT_EQ(Tile(5).rotatecamera, 90.f);
  EXPECT_EQ(Cell(5), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(Tile(7).rotatecamera, 180.f);
  EXPECT_EQ(Tile(7).sfxnum, 1);
  EXPECT_EQ(Tile(7).iconsprite->sprite(), Tile(7).sprIconSlow);
  EXPECT_EQ(Tile(9).colourschemechange, 3);
  EXPECT_EQ(Cell(9), (engine::Vec3{1, 0, 0}));  // the path comes back over tile 1's cell
  EXPECT_EQ(Tile(10).levelnumber, -2);
  EXPECT_EQ(Tile(12).levelnumber, -1);
  EXPECT_EQ(Cell(12), (engine::Vec3{4, 0, 0}));
  int portals = 0;
  // The two portals are tile 10, from the 9 in the string, and tile 12, which becomes one as the
  // end of the path.
  for (int k = 0; k < gameWorld->Count(); ++k) portals += Tile(k).isportal ? 1 : 0;
  EXPECT_EQ(portals, 2);
  // Tile 6 is entered going left and left going down, which makes it a corner.
  EXPECT_EQ(Tile(6).tilecode(), u"LD");
  EXPECT_EQ(Tile(6).floorsprite->sprite(), Tile(6).sprBend);
}

// The 9 after the second R makes tile 2 a portal to -2, the * makes tile 4 one to -3, and the last
// tile gets -1 without any mark.
TEST_F(LevelEndToEndTest, LevelTenHasEveryKindOfPortal) {
  ASSERT_TRUE(Build(10));  // "RR9RU*UH9R"
  ASSERT_EQ(gameWorld->Count(), 7);
  EXPECT_EQ(Tile(2).levelnumber, -2);
  EXPECT_EQ(Tile(4).levelnumber, -3);
  EXPECT_FALSE(Tile(5).isportal);  // its 9 is an H argument
  EXPECT_EQ(Tile(5).colourschemechange, 9);
  EXPECT_EQ(Tile(6).levelnumber, -1);
}

TEST_F(LevelEndToEndTest, TheDotsFindTilesOnTheFloorLayer) {
  ASSERT_TRUE(Build(0));
  engine::Physics2D& physics = running.engine->physics();
  // Tile 3 lies one cell below the end tile at (2, 2), so a query at (2, 1) on the floor layer
  // must hit it.
  auto hit = physics.OverlapPoint({2, 1}, physics.GetMask({"Floor"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetComponent<FloorObject>()->seqID, 3);
}

// The data loads here and the refusal comes from MakeLevel, which must reject the string before it
// creates a tile.
TEST_F(LevelEndToEndTest, AMalformedLevelIsRefusedAndBuildsNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(Build(12));  // "RRUH"
  EXPECT_EQ(gameWorld->Count(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 12: the level string ends with the modifier 'H'"));
}

// This stops at the first step: with no level data there is no clip name to load.
TEST_F(LevelEndToEndTest, AStoredLevelOutsideTheGameFindsNoData) {
  engine::LogCapture log;
  EXPECT_FALSE(Build(40));
  EXPECT_FALSE(data.levelData);
  EXPECT_EQ(gameWorld->Count(), 0);
}

}  // namespace
}  // namespace pivot
