/*
 * Builds levels from strings written in the tests and checks the tiles that result. The loader
 * reads the string, creates one tile per step from the template and adds them to the game world in
 * path order, so a tile's index there equals its seqID. A refused string or template comes back as
 * an error and must leave the world as it was. The last tests call the loader's entity creation
 * directly, including its failure when the template lacks the wanted component.
 */
#include "game/play/LevelLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelTestWorld.h"
#include "engine/core/Log.h"

namespace pivot {
namespace {

class LevelLoaderTest : public testing::Test {
 protected:
  // An empty result means the level was built, so tests assert false for success and true for a
  // refusal.
  std::optional<LevelStringError> Build(std::string_view levelstring) {
    return LevelLoader().MakeLevel(*fixture.gameWorld, kFloorTemplatePath, levelstring, "level 3");
  }
  FloorObject& Tile(int index) { return static_cast<FloorObject&>(*fixture.gameWorld->GetObject(index)); }

  testing_support::LevelTestWorld fixture;
};

// Four moves plus the start tile give five tiles. '>' adds none: it follows the first U and so
// marks tile 3 with the fast icon and sound 2.
TEST_F(LevelLoaderTest, BuildsTheExampleIntoTheWorld) {
  ASSERT_FALSE(Build("RRU>U"));
  ASSERT_EQ(fixture.gameWorld->Count(), 5);
  const engine::Vec3 cells[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}};
  // Each code is the direction the tile was entered by, then the direction it is left by. The
  // start tile has no entry, hence the zero character, and the end tile has E for its exit.
  const char16_t* codes[] = {u"\0R", u"RR", u"RU", u"UU", u"UE"};
  for (int k = 0; k < 5; ++k) {
    FloorObject& tile = Tile(k);
    EXPECT_EQ(tile.seqID, k);
    EXPECT_EQ(tile.node().localPosition(), cells[k]) << k;
    // The length is given because the first code begins with a zero character; built from the
    // pointer alone, that string would be empty.
    EXPECT_EQ(tile.tilecode(), std::u16string(codes[k], 2)) << k;
    EXPECT_EQ(tile.node().parentPtr(), &fixture.gameWorld->node());
  }
  EXPECT_TRUE(Tile(0).flashycolor);
  EXPECT_FALSE(Tile(0).isportal);
  EXPECT_EQ(Tile(2).floorsprite->sprite(), Tile(2).sprBend);
  EXPECT_EQ(Tile(2).floorsprite->node().localEulerAngles().z, 180.f);
  EXPECT_EQ(Tile(3).iconsprite->sprite(), Tile(3).sprIconFast);
  EXPECT_TRUE(Tile(3).IsSpecial());
  EXPECT_EQ(Tile(3).sfxnum, 2);
  EXPECT_TRUE(Tile(4).isportal);
  EXPECT_EQ(Tile(4).levelnumber, -1);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Tile(k).isportal) << k;
}

// Six moves give tiles 1 to 6. S falls on tile 1, O on tile 2, 9 on tile 3, P, H7 and '<' together
// on tile 4, and * on tile 5. The 7 is the argument of H, not a mark of its own.
TEST_F(LevelLoaderTest, CarriesSpeedsCameraTurnsAndPortalsToTheTiles) {
  ASSERT_FALSE(Build("RSUOR9RPH7<D*R"));
  ASSERT_EQ(fixture.gameWorld->Count(), 7);
  EXPECT_EQ(Tile(1).Speed, 0.25f);
  EXPECT_EQ(Tile(2).rotatecamera, 90.f);
  EXPECT_EQ(Tile(2).iconsprite->sprite(), Tile(2).sprIconCamera);
  EXPECT_TRUE(Tile(3).isportal);
  EXPECT_EQ(Tile(3).levelnumber, -2);
  EXPECT_EQ(Tile(4).rotatecamera, 180.f);
  EXPECT_EQ(Tile(4).colourschemechange, 7);
  EXPECT_EQ(Tile(4).sfxnum, 1);
  EXPECT_EQ(Tile(4).iconsprite->sprite(), Tile(4).sprIconSlow);  // '<' came after 'P'
  EXPECT_EQ(Tile(5).levelnumber, -3);
  EXPECT_EQ(Tile(6).levelnumber, -1);
  // Untouched fields keep the template's values.
  EXPECT_EQ(Tile(1).sfxnum, -1);
  EXPECT_EQ(Tile(1).colourschemechange, 999);
  EXPECT_EQ(Tile(1).levelnumber, 999);
}

// The start tile is also the end here, but it does not become a portal. With neither entry nor
// exit it shows the straight piece unrotated.
TEST_F(LevelLoaderTest, EmptyStringMakesTheStartTileAlone) {
  ASSERT_FALSE(Build(""));
  ASSERT_EQ(fixture.gameWorld->Count(), 1);
  EXPECT_FALSE(Tile(0).isportal);
  EXPECT_EQ(Tile(0).tilecode(), std::u16string(u"\0E", 2));
  EXPECT_EQ(Tile(0).floorsprite->sprite(), Tile(0).sprStraight);
  EXPECT_EQ(Tile(0).floorsprite->node().localEulerAngles().z, 0.f);
}

// The path runs (0,0), (1,0), (2,0), (2,1), (2,2), (1,2), so the point (1, 2) belongs to tile 5.
TEST_F(LevelLoaderTest, TilesAreFoundOnTheFloorLayerAtTheirCells) {
  ASSERT_FALSE(Build("RRUUL"));
  engine::LayerMask floor = fixture.physics->GetMask({"Floor"});
  auto found = fixture.physics->OverlapPoint({1, 2}, floor);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetComponent<FloorObject>()->seqID, 5);
  EXPECT_FALSE(fixture.physics->OverlapPoint({3, 3}, floor));
}

// The position counts from zero, so the H of "RRUH" is at 3. Child and root counts are both
// checked, because a tile created before the refusal could be left under the world node or at the
// top level.
TEST_F(LevelLoaderTest, RefusesAnHWithoutArgumentAndBuildsNothing) {
  engine::LogCapture log;
  size_t rootsBefore = fixture.world.rootCount();
  auto refused = Build("RRUH");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->position, 3u);
  EXPECT_EQ(fixture.gameWorld->Count(), 0);
  EXPECT_EQ(fixture.gameWorld->node().childCount(), 0u);
  EXPECT_EQ(fixture.world.rootCount(), rootsBefore);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 3: the level string ends with the modifier 'H' at position 3"));
}

TEST_F(LevelLoaderTest, AnUnknownTemplateBuildsNothing) {
  engine::LogCapture log;
  auto refused = LevelLoader().MakeLevel(*fixture.gameWorld, "prefabs/Nothing", "RR");
  ASSERT_TRUE(refused);
  EXPECT_EQ(fixture.gameWorld->Count(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "prefabs/Nothing"));
}

// The parent is moved to (5, 6) so that a world position of zero differs from a local one: the
// tile has to sit at (-5, -6) relative to its parent.
TEST_F(LevelLoaderTest, CreateGameEntityPlacesAtTheWorldOriginUnderTheParent) {
  fixture.gameWorld->node().SetLocalPosition({5, 6, 0});
  auto tile = LevelLoader::createGameEntity<FloorObject>(kFloorTemplatePath, fixture.gameWorld->node());
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->node().position(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(tile->node().parentPtr(), &fixture.gameWorld->node());
}

// The template itself is known here, but its node has no FloorObject, so the result is an empty
// reference and a logged error.
TEST_F(LevelLoaderTest, CreateGameEntityWithoutTheComponentGivesNone) {
  fixture.world.RegisterTemplate("prefabs/Bare", [](engine::World& w) { return w.CreateNode("Bare"); });
  engine::LogCapture log;
  EXPECT_FALSE(LevelLoader::createGameEntity<FloorObject>("prefabs/Bare", fixture.gameWorld->node()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no component"));
}

}  // namespace
}  // namespace pivot
