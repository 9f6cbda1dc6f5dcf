/*
 * Exercises a single floor tile made from the registered template, with no level path around it.
 * The fixture gives each test a fresh world and tile; a test then changes the tile through its
 * direction, shape, hit, beat or portal calls and reads back its fields and the sprites and angles
 * of its renderers. Direction is set before shape, since the piece and its roll depend on both.
 * The last test checks the sprite and colour lookups on plain data, without a world.
 */
#include "game/play/FloorObject.h"

#include <gtest/gtest.h>

#include "LevelTestWorld.h"
#include "game/play/LevelLoader.h"

namespace pivot {
namespace {

class FloorObjectTest : public testing::Test {
 protected:
  FloorObjectTest() { tile = LevelLoader::createGameEntity<FloorObject>(kFloorTemplatePath, fixture.gameWorld->node()); }
  void Frame() {
    fixture.world.BeginFrame(1.f / 60.f);
    fixture.world.RunUpdates();
    fixture.world.EndFrame();
  }
  float PieceRoll() const { return tile->floorsprite->node().localEulerAngles().z; }

  testing_support::LevelTestWorld fixture;
  engine::Ref<FloorObject> tile;
};

TEST_F(FloorObjectTest, ANewTileHasTheDefaults) {
  ASSERT_TRUE(tile);
  EXPECT_FALSE(tile->flashycolor);
  EXPECT_FALSE(tile->isportal);
  EXPECT_EQ(tile->gotoworldnumber, 999);
  EXPECT_EQ(tile->levelnumber, 999);
  EXPECT_EQ(tile->colourschemechange, 999);
  EXPECT_EQ(tile->sfxnum, -1);
  EXPECT_EQ(tile->Speed, 1.f);
  EXPECT_EQ(tile->rotatecamera, 0.f);
  EXPECT_EQ(tile->seqID, 0);
  EXPECT_EQ(tile->direction(), 0);
  EXPECT_EQ(tile->getSpriteIndex(), -1);
  EXPECT_TRUE(tile->tilecode().empty());
  EXPECT_FALSE(tile->IsSpecial());
}

// The tile code is the direction followed by the shape. R then D is a corner, so the bend at roll
// 270; U then E has no turn, so the straight piece at roll 90. Only z may be replaced: the x of 10
// and y of 20 must survive.
TEST_F(FloorObjectTest, ShapeCodeSetsThePieceAndItsRollKeepingTheOtherAngles) {
  tile->floorsprite->node().SetLocalEulerAngles({10, 20, 30});
  tile->SetDirection(u'R');
  tile->SetSpriteFromChar(u'D');
  EXPECT_EQ(tile->tilecode(), u"RD");
  EXPECT_EQ(tile->floorsprite->sprite(), tile->sprBend);
  EXPECT_EQ(tile->floorsprite->node().localEulerAngles(), (engine::Vec3{10, 20, 270}));
  tile->SetDirection(u'U');
  tile->SetSpriteFromChar(u'E');
  EXPECT_EQ(tile->tilecode(), u"UE");
  EXPECT_EQ(tile->floorsprite->sprite(), tile->sprStraight);
  EXPECT_EQ(PieceRoll(), 90.f);
}

// The variant is picked at random, so only its range is checked and the sprite is compared through
// the index the tile reports.
TEST_F(FloorObjectTest, LightingShowsAColourVariantAndKeepsTheRotation) {
  tile->SetDirection(u'L');
  tile->SetSpriteFromChar(u'U');
  tile->OnHit(nullptr);
  EXPECT_TRUE(tile->flashycolor);
  int index = tile->getSpriteIndex();
  ASSERT_GE(index, 0);
  ASSERT_LT(index, tile->spriteData->spriteCount());
  EXPECT_EQ(tile->floorsprite->sprite(), tile->spriteData->spriteAt(index));
  EXPECT_EQ(PieceRoll(), 90.f);
}

// The first index past the end is the variant count itself. Accepting 2 afterwards shows that the
// refusals left the tile usable.
TEST_F(FloorObjectTest, IndicesOutsideTheVariantsChangeNothing) {
  auto before = tile->floorsprite->sprite();
  for (int index : {-1, -7, tile->spriteData->spriteCount(), 1000}) {
    tile->SetSprite(index);
    EXPECT_EQ(tile->getSpriteIndex(), -1) << index;
    EXPECT_EQ(tile->floorsprite->sprite(), before) << index;
  }
  tile->SetSprite(2);
  EXPECT_EQ(tile->getSpriteIndex(), 2);
}

// An empty variant list and a null one both leave the index at -1, yet a hit must still light the
// tile.
TEST_F(FloorObjectTest, WithoutVariantsARandomSpriteChangesNothing) {
  tile->spriteData = std::make_shared<const SpriteData>();
  tile->SetToRandomSprite();
  EXPECT_EQ(tile->getSpriteIndex(), -1);
  tile->spriteData = nullptr;
  tile->OnHit(nullptr);
  EXPECT_EQ(tile->getSpriteIndex(), -1);
  EXPECT_TRUE(tile->flashycolor);
}

TEST_F(FloorObjectTest, OnBeatChangesOnlyLitTiles) {
  tile->OnBeat();
  EXPECT_EQ(tile->getSpriteIndex(), -1);
  tile->flashycolor = true;
  tile->OnBeat();
  EXPECT_GE(tile->getSpriteIndex(), 0);
}

TEST_F(FloorObjectTest, SetToPortalKeepsTheLastLevelNumber) {
  tile->SetToPortal(-2);
  tile->SetToPortal(-3, true);
  EXPECT_TRUE(tile->isportal);
  EXPECT_EQ(tile->levelnumber, -3);
  tile->SetToPortal();
  EXPECT_EQ(tile->levelnumber, -1);
}

// Four portal frames at -0.5 degrees each give -2. The angle is read back signed, not wrapped to
// 358.
TEST_F(FloorObjectTest, APortalIconSpinsHalfADegreeClockwisePerFrame) {
  Frame();  // not a portal: the icon stays
  EXPECT_EQ(tile->iconsprite->sprite(), nullptr);
  EXPECT_EQ(tile->iconsprite->node().localEulerAngles().z, 0.f);
  tile->SetToPortal();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(tile->iconsprite->sprite(), tile->sprIconPortal);
  EXPECT_FLOAT_EQ(tile->iconsprite->node().localEulerAngles().z, -2.f);
}

TEST_F(FloorObjectTest, TheTemplatePutsTheTileOnTheFloorLayer) {
  auto collider = tile->GetComponent<engine::BoxCollider2D>();
  ASSERT_TRUE(collider);
  EXPECT_EQ(collider->layer(), fixture.physics->NameToLayer("Floor"));
  EXPECT_EQ(fixture.physics->OverlapPoint({0, 0}, fixture.physics->GetMask({"Floor"})), collider);
}

// Index 1 is valid for the two sprites but past the single colour, so each lookup has to check its
// own list.
TEST(SpriteDataTest, LookupsOutsideTheListsFindNothing) {
  SpriteData data;
  data.sprites.resize(2);
  data.colors = {engine::Color::White()};
  EXPECT_FALSE(data.colorAt(-1));
  EXPECT_FALSE(data.colorAt(1));  // fewer colours than sprites: no colour, no read past the list
  EXPECT_TRUE(data.colorAt(0));
  EXPECT_EQ(data.spriteAt(-1), nullptr);
  EXPECT_EQ(data.spriteAt(2), nullptr);
}

}  // namespace
}  // namespace pivot
