// The sweep, the check and the switch of the dots over small built levels, at exact song
// positions (120 beats per minute: a crotchet is 0.5 s).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DotTestRig.h"
#include "engine/core/Log.h"

namespace pivot {
namespace {

using testing_support::ClockOf;
using testing_support::DotTestRig;
using Journal = std::vector<std::string>;

constexpr float PI = DotObject::PI;
constexpr float h = DotObject::HalfPI;

void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(DotSweep, TheAngleFollowsTheSongPositionTimesTheSpeed) {
  struct Case {
    float speed, lastHit, position;
    float expectedInPi;  // the angle, in half turns
  };
  const Case cases[] = {
      {1, 0, 0, 0.5f},      // the first pivot starts pointing right
      {1, 0, 0.25f, 1.0f},  // half a crotchet: a quarter turn on, pointing down
      {1, 0, 0.5f, 1.5f},   // one crotchet: half a turn
      {1, 0, 2.0f, 4.5f},   // angles keep growing past a whole turn
      {0.5f, 0, 0.5f, 1.0f}, {2, 0, 0.25f, 1.5f}, {0.25f, 0, 1.0f, 1.0f},
      {1, 0.5f, 1.0f, 1.5f},  // measured from lastHitPosition
  };
  for (const Case& c : cases) {
    DotTestRig rig("RRRR");
    rig.game->speed = c.speed;
    ClockOf(*rig.clock).lastHitPosition = c.lastHit;
    rig.Frame(c.position);
    std::string what = "speed " + std::to_string(c.speed) + " at " + std::to_string(c.position);
    EXPECT_FLOAT_EQ(rig.dot->angle, c.expectedInPi * PI) << what;
    float a = rig.dot->angle;
    ExpectNear(rig.other->node().position(), {std::sin(a), std::cos(a), 0}, what);
    EXPECT_EQ(rig.other->node().position(), rig.dot->m_cachePosition) << what;
  }
}

TEST(DotSweep, AtSpeedOneTheAngleGrowsByHalfATurnPerCrotchet) {
  DotTestRig rig("RRRR");
  for (int beat = 0; beat <= 8; ++beat) {
    rig.Frame(static_cast<float>(beat) * DotTestRig::kCrotchet);
    // Exact up to the rounding of the growing angle itself.
    EXPECT_FLOAT_EQ(rig.dot->angle, h + static_cast<float>(beat) * PI) << "beat " << beat;
  }
}

TEST(DotSweep, TheMovingDotDoesNotSweepAndBothRestBeforeThePivotIsChosen) {
  DotTestRig rig("RR");
  rig.dot->ischosen = false;
  rig.Frame(0.3f);
  EXPECT_EQ(rig.dot->node().position(), (engine::Vec3{}));
  EXPECT_EQ(rig.other->node().position(), (engine::Vec3{}));
  EXPECT_EQ(rig.other->m_storeCounter, 0);
}

// Straight, left and right steps of "RRUR", each tapped off the ideal moment: the new pivot lands
// exactly on the cell and the sweep is measured from the ideal moment, not from the tap.
TEST(DotSwitch, EachSwitchLandsOnTheCellAndMovesTheReferenceToTheIdealBeat) {
  DotTestRig rig("RRUR");
  rig.Record();
  struct Step {
    const char* what;
    float tap, ideal;
    engine::Vec3 cell;
  };
  const Step steps[] = {{"first step, right from the start", 0.02f, 0.f, {1, 0, 0}},
                        {"straight, early", 0.45f, 0.5f, {2, 0, 0}},
                        {"left turn (half a crotchet), late", 0.8f, 0.75f, {2, 1, 0}},
                        {"right turn (one and a half crotchets), early", 1.4f, 1.5f, {3, 1, 0}}};
  int seq = 0;
  for (const Step& s : steps) {
    DotObject& oldPivot = rig.Pivot();
    DotObject& newPivot = rig.Moving();
    rig.journal.clear();
    rig.TapAt(s.tap);
    ++seq;
    EXPECT_TRUE(newPivot.ischosen) << s.what;
    EXPECT_FALSE(oldPivot.ischosen) << s.what;
    EXPECT_EQ(newPivot.node().position(), s.cell) << s.what;
    EXPECT_EQ(rig.game->CurrentSeqID(), seq) << s.what;
    EXPECT_FLOAT_EQ(rig.clock->LastHitPosition(), s.ideal) << s.what;
    EXPECT_EQ(rig.clock->ActualLastHit(), s.tap) << s.what;
    EXPECT_FLOAT_EQ(newPivot.snappedlastangle, oldPivot.snappednextangle - PI) << s.what;
    EXPECT_TRUE(rig.Tile(seq).flashycolor) << s.what;
    EXPECT_GE(rig.Tile(seq).getSpriteIndex(), 0) << s.what;
    const std::string tile = std::to_string(seq);
    EXPECT_EQ(rig.journal, (Journal{"hit " + oldPivot.name() + " " + tile, "switched " + oldPivot.name() + " " + tile}))
        << s.what;
  }
}

TEST(DotSwitch, ATapIsAcceptedWithinAQuarterCrotchetOfTheIdealMoment) {
  struct Case {
    float tap;
    bool lands;
  };
  // The ideal moment of the second step of "RR" is 0.5 s; a quarter crotchet is 0.125 s.
  const Case cases[] = {{0.37f, false}, {0.38f, true}, {0.5f, true}, {0.62f, true}, {0.63f, false}};
  for (const Case& c : cases) {
    DotTestRig rig("RR");
    rig.TapAt(0);
    rig.Record();
    rig.TapAt(c.tap);
    EXPECT_EQ(rig.game->CurrentSeqID(), c.lands ? 2 : 1) << c.tap;
    EXPECT_EQ(rig.journal.front().rfind(c.lands ? "hit" : "damage", 0), 0u) << c.tap;
  }
}

TEST(DotSwitch, FailedTapsRaiseDamageOnceOrTwiceAndChangeNothing) {
  struct Case {
    const char* what;
    const char* level;
    float landAt;  // a first, good tap; negative for none
    float tap;
    Journal expected;  // for the pivot "P"
  };
  const Case cases[] = {
      // A tap one beat early, just after the switch: the base angle -HalfPI points back left, at
      // the tile just left, which is neither the next nor the current one.
      {"one beat early, at -HalfPI", "RRUR", 0.f, 0.01f, {"damage P", "switched P none"}},
      // From "U" the base angle is PI: the moving dot is over the previous tile.
      {"over the previous tile", "UU", 0.75f, 0.76f, {"damage P", "switched P none"}},
      {"over an empty cell", "RR", -1, 0.25f, {"damage P", "switched P none"}},
  };
  for (const Case& c : cases) {
    DotTestRig rig(c.level);
    if (c.landAt >= 0) rig.TapAt(c.landAt);
    rig.Frame(c.tap - 0.005f);
    DotObject& pivot = rig.Pivot();
    const int seq = rig.game->CurrentSeqID();
    const float lastHit = rig.clock->LastHitPosition(), actual = rig.clock->ActualLastHit();
    const engine::Vec3 where = pivot.node().position();
    rig.Record();
    rig.TapAt(c.tap);
    Journal expected;
    for (std::string line : c.expected) expected.push_back(line.replace(line.find('P'), 1, pivot.name()));
    EXPECT_EQ(rig.journal, expected) << c.what;
    EXPECT_TRUE(pivot.ischosen) << c.what;
    EXPECT_FALSE(pivot.otherDot->ischosen) << c.what;
    EXPECT_EQ(pivot.node().position(), where) << c.what;
    EXPECT_EQ(rig.game->CurrentSeqID(), seq) << c.what;
    EXPECT_EQ(rig.clock->LastHitPosition(), lastHit) << c.what;
    EXPECT_EQ(rig.clock->ActualLastHit(), actual) << c.what;
    EXPECT_EQ(rig.game->speed, 1.f) << c.what;
    EXPECT_FALSE(pivot.m_switchChoosen) << c.what;
  }
}

// Meeting the current tile in the checked cell is a damage from the check and another from the
// switch step. A built path never has the current tile next to the pivot (it lies under it), so
// the test moves it there.
TEST(DotSwitch, MeetingTheCurrentTileRaisesDamageTwice) {
  DotTestRig rig("RR");
  rig.Tile(0).node().SetPosition({0, -1, 0});  // the current tile (seqID 0) below the pivot
  rig.Record();
  rig.TapAt(0.25f);  // the sweep points down
  EXPECT_EQ(rig.journal, (Journal{"damage Dot", "damage Dot", "switched Dot none"}));
  EXPECT_EQ(rig.game->CurrentSeqID(), 0);
}

TEST(DotSwitch, LeftTurnsBelowAZeroAngleStillLand) {
  // Right, then left turns: from the third tile on the snapped angles are below zero
  // (-HalfPI, -HalfPI, -PI), negative quarter counts.
  DotTestRig rig("RULLD");
  const float taps[] = {0, 0.25f, 0.5f, 1.0f, 1.25f};
  const engine::Vec3 cells[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}};
  for (int k = 0; k < 5; ++k) {
    DotObject& landing = rig.Moving();
    rig.TapAt(taps[k]);
    ASSERT_EQ(rig.game->CurrentSeqID(), k + 1) << k;
    EXPECT_EQ(landing.node().position(), cells[k]) << k;
  }
  EXPECT_EQ(rig.Pivot().otherDot->snappednextangle, -2 * h);
}

TEST(DotSwitch, OnHitSeesTheRolesChangedAndTheNewPivotPlacedAndComesBeforeOnSwitched) {
  DotTestRig rig("RR");
  std::vector<std::string> seen;
  rig.dot->onHit.Join([&](DotObject* who, FloorObject* tile) {
    EXPECT_EQ(who, rig.dot.get());
    EXPECT_EQ(tile, &rig.Tile(1));
    EXPECT_FALSE(rig.dot->ischosen);
    EXPECT_TRUE(rig.other->ischosen);
    EXPECT_EQ(rig.other->node().position(), (engine::Vec3{1, 0, 0}));
    EXPECT_EQ(rig.game->CurrentSeqID(), 1);
    seen.push_back("hit");
  });
  rig.dot->onSwitched.Join([&](DotObject*, FloorObject* tile) {
    EXPECT_EQ(tile, &rig.Tile(1));
    EXPECT_TRUE(rig.Tile(1).flashycolor);
    seen.push_back("switched");
  });
  rig.TapAt(0.01f);
  EXPECT_EQ(seen, (std::vector<std::string>{"hit", "switched"}));
}

TEST(DotSwitch, APortalCompletesTheSwitchAndSetsWon) {
  DotTestRig rig("RR9R");  // tile 2 is a portal with level number -2
  rig.TapAt(0);
  EXPECT_FALSE(rig.game->won);
  rig.Record();
  rig.TapAt(0.5f);
  EXPECT_TRUE(rig.game->won);
  EXPECT_EQ(rig.game->leveltogoto, -2);
  EXPECT_EQ(rig.game->CurrentSeqID(), 2);
  EXPECT_TRUE(rig.dot->ischosen);
  EXPECT_EQ(rig.dot->node().position(), (engine::Vec3{2, 0, 0}));
  EXPECT_EQ(rig.journal, (Journal{"hit DotOther 2", "switched DotOther 2"}));
}

TEST(DotSwitch, ASlowTileAdvancesTheReferenceWithTheOldSpeedAndSlowsTheNextUpdate) {
  DotTestRig rig("RRXR");  // tile 2 has Speed 0.5
  rig.TapAt(0);            // onto tile 1: the moving dot is now Dot, the pivot DotOther
  rig.TapAt(0.55f);        // onto tile 2, a tenth of a crotchet late
  EXPECT_EQ(rig.game->speed, 0.5f);
  EXPECT_FLOAT_EQ(rig.clock->LastHitPosition(), 0.5f);  // one crotchet at the old speed 1
  ASSERT_TRUE(rig.dot->ischosen);
  rig.Frame(0.7f);
  // The new pivot's first sweep uses the new speed: 0.2 s is 0.4 crotchet, a fifth of a half turn.
  EXPECT_FLOAT_EQ(rig.dot->angle, -h + 0.5f * (0.2f / 0.5f * PI));
  rig.TapAt(1.5f);  // a straight now takes two crotchets
  EXPECT_EQ(rig.game->CurrentSeqID(), 3);
  EXPECT_FLOAT_EQ(rig.clock->LastHitPosition(), 1.5f);
  EXPECT_EQ(rig.game->speed, 1.f);  // the last tile has the default speed
}

TEST(DotSwitch, ACameraTurnTileAddsItsTurnToTheCamerasTargetRoll) {
  DotTestRig rig("ROURPR");  // tile 1 turns 90 degrees, tile 3 another 180
  const float targets[] = {90, 90, 270};
  const float taps[] = {0, 0.25f, 1.0f};
  for (int k = 0; k < 3; ++k) {
    rig.TapAt(taps[k]);
    ASSERT_EQ(rig.game->CurrentSeqID(), k + 1);
    EXPECT_EQ(rig.camera->torot, targets[k]) << "after tile " << k + 1;
  }
}

TEST(DotSwitch, APivotThatKeepsBeingUpdatedAfterAFailureVanishesAtItsTwentiethUpdate) {
  DotTestRig rig("RR");
  rig.Frame(0);
  rig.Record();
  rig.game->failed = true;
  for (int update = 1; update <= 19; ++update) {
    rig.Frame(0.01f * static_cast<float>(update));
    ASSERT_TRUE(rig.dot->node().activeSelf()) << update;
    ASSERT_TRUE(rig.other->node().activeSelf()) << update;
  }
  EXPECT_GT(rig.dot->radius, 0.f);
  rig.Frame(0.2f);
  EXPECT_LT(rig.dot->radius, 0.f);
  EXPECT_TRUE(rig.dot->flashed);
  EXPECT_FALSE(rig.dot->node().activeSelf());
  EXPECT_FALSE(rig.other->node().activeSelf());
  EXPECT_EQ(rig.journal, (Journal{"stop Dot", "stop DotOther"}));
  rig.Frame(0.3f);
  EXPECT_EQ(rig.journal.size(), 2u);
}

TEST(DotSwitch, ThePivotRecordsEveryPlacementInThePartnersHistory) {
  DotTestRig rig("RR");
  for (int k = 0; k < 5; ++k) rig.Frame(0.1f * static_cast<float>(k));
  EXPECT_EQ(rig.other->m_storeCounter, 5);
  EXPECT_EQ(rig.other->m_currentPointer, 4);
  EXPECT_EQ((*rig.other->m_lastPositions)[4], rig.other->node().position());
  EXPECT_EQ(rig.dot->m_storeCounter, 0);

  rig.dot->m_isEnableReplay = false;  // the pivot's own setting decides
  rig.Frame(0.6f);
  EXPECT_EQ(rig.other->m_storeCounter, 5);
}

TEST(DotSwitch, SnapToGridRoundsHalvesToEvenAndDropsZ) {
  DotTestRig rig("R");
  struct Case {
    engine::Vec3 from, to;
  };
  const Case cases[] = {{{1.5f, 2.5f, 3}, {2, 2, 0}}, {{-1.5f, 0.4f, -1}, {-2, 0, 0}}, {{0.51f, -0.5f, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    rig.other->node().SetPosition(c.from);
    EXPECT_TRUE(rig.other->SnapToGrid());
    EXPECT_EQ(rig.other->node().position(), c.to);
  }
}

// --- initialisation ---------------------------------------------------------------------------

TEST(DotInitialize, FindsTheFloorLayerAndTakesTheRootsClock) {
  DotTestRig rig("R");
  EXPECT_EQ(rig.dot->layerMask, 1 << rig.physics->NameToLayer("Floor"));
  EXPECT_EQ(rig.dot->conductor, rig.clock);
  EXPECT_EQ(rig.dot->otherDot, rig.other);
  EXPECT_EQ(rig.other->otherDot, rig.dot);
  EXPECT_FALSE(rig.other->ischosen);
}

TEST(DotInitialize, ShowsTheLevelsDotSpritesOrKeepsTheTemplatesWhenTheLevelHasNone) {
  DotTestRig rig("R");
  auto templateSprite = rig.dot->spriteRender->sprite();
  ASSERT_TRUE(templateSprite);

  auto level = std::make_shared<LevelDataMaster>();
  rig.game->SetData({level, nullptr});
  rig.dot->Initialize(rig.game, rig.other, false, false);
  EXPECT_EQ(rig.dot->spriteRender->sprite(), templateSprite);

  auto first = engine::Sprite::Create({.texture = engine::Texture::Solid("a", 2, 2, engine::Color::White()),
                                       .rect = {0, 0, 2, 2}});
  auto second = engine::Sprite::Create({.texture = engine::Texture::Solid("b", 2, 2, engine::Color::Black()),
                                        .rect = {0, 0, 2, 2}});
  level->spriteDot.sprite = first;
  level->spriteDotOther.sprite = second;
  rig.dot->Initialize(rig.game, rig.other, false, false);
  rig.other->Initialize(rig.game, rig.dot, false, true);
  // The level's pictures, drawn at the template dot's size whatever their resolution.
  EXPECT_EQ(rig.dot->spriteRender->sprite()->texture(), first->texture());
  EXPECT_EQ(rig.other->spriteRender->sprite()->texture(), second->texture());
  EXPECT_FLOAT_EQ(rig.dot->spriteRender->sprite()->worldSize().x, templateSprite->worldSize().x);
  EXPECT_FLOAT_EQ(rig.other->spriteRender->sprite()->worldSize().y, templateSprite->worldSize().y);
}

TEST(DotInitialize, MissingScenePartsAreReportedWhenTheSceneIsBuiltAndDoNotCrashPlay) {
  DotTestRig rig("ROR");  // tile 1 turns the camera
  rig.game->gameCamera = nullptr;
  {
    engine::LogCapture log;
    rig.dot->Initialize(rig.game, rig.other, false, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gameCamera"));
  }
  {
    engine::LogCapture log;
    rig.dot->Initialize(nullptr, rig.other, false, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without a game root"));
    rig.dot->Initialize(rig.game, nullptr, false, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "without a partner dot"));
  }
  rig.dot->Initialize(rig.game, rig.other, false, false);
  rig.dot->ischosen = true;
  rig.TapAt(0);  // a camera-turn tile without a camera: the switch still completes
  EXPECT_EQ(rig.game->CurrentSeqID(), 1);
  EXPECT_TRUE(rig.other->ischosen);
}

}  // namespace
}  // namespace pivot
