// The dots driven by the real music clock on the headless engine: the song position comes from
// the integer-sample DSP clock, and a scripted tapper taps at the ideal moments worked out from
// the level's letters, speeds and the tempo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCollector.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/GameWorld.h"
#include "game/fx/CameraTemplate.h"
#include "game/play/DotObject.h"
#include "game/play/DotTemplates.h"
#include "game/play/FloorTemplate.h"
#include "game/play/Game.h"
#include "game/play/LevelLoader.h"
#include "tests/game/GameTestEngine.h"

namespace pivot {
namespace {

constexpr float kDt = 1.f / 60.f;  // 800 samples at 48 kHz: the DSP clock advances exactly

// Quarter turns of a tile letter, with 0 straight up and growing clockwise.
int QuarterOf(char16_t letter) {
  switch (letter) {
    case u'U': return 0;
    case u'R': return 1;
    case u'D': return 2;
    default: return 3;  // L
  }
}

class DotClockTest : public testing::Test {
 protected:
  static constexpr int kBpm = 120;

  DotClockTest() : e("dot_clock") {
    MusicPlugin::Install(MusicPluginApi::Silent());
    e.AddStreamingAsset("bgm/click.mp3", "mp3");
    engine::World& w = e.world();
    RegisterFloorTemplate(w, PlaceholderFloorContent());
    RegisterDotTemplates(w, PlaceholderDotContent());
    // The clock first, so that the dots see this frame's song position.
    clock = w.CreateNode("Conductor")->AddComponent<Conductor>();
    engine::Ref<engine::Node> root = w.CreateNode("Root");
    root->SetActive(false);  // the dots only use the root's fields
    game = root->AddComponent<Game>();
    game->m_conductor = clock;
    game->gameCamera = BuildGameCamera(w, PlaceholderCameraContent());
    gameWorld = w.CreateNode("World")->AddComponent<GameWorld>();
  }
  ~DotClockTest() override { MusicPlugin::Reset(); }

  void Build(const std::string& level) {
    ASSERT_FALSE(LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, level));
    dot = LevelLoader::createGameEntity<DotObject>(kDotTemplatePath, gameWorld->node());
    other = LevelLoader::createGameEntity<DotObject>(kDotOtherTemplatePath, gameWorld->node());
    dot->Initialize(game, other, false, false);
    other->Initialize(game, dot, false, true);
    dot->InitFirstAngle();
    for (DotObject* d : {dot.get(), other.get()}) {
      d->onDamage.Join([this](DotObject*) { ++damages; });
      d->onHit.Join([this](DotObject*, FloorObject*) { ++hits; });
    }
    clock->onReady.Join([this](Conductor*) { dot->ischosen = true; });

    auto clip = std::make_shared<ClipData>();
    clip->clipname = "click";
    clip->bpm = kBpm;
    clip->multiplier = 1.f;
    GameData data;
    data.clipData = clip;
    ASSERT_TRUE(clock->Initialize(data));
    for (int i = 0; i < 10 && !clock->IsInitialized(); ++i) e.Step(1, kDt);
    ASSERT_TRUE(clock->IsInitialized());
    e.Step(1, kDt);  // the dots start
    clock->StartMusic();
    frame = 0;
  }

  // The song position of the ideal tap for each tile of the path, from the sweep rule: half a
  // turn per crotchet divided by the speed in force, the next base pointing back at the tile
  // just left.
  std::vector<float> IdealMoments() {
    std::vector<float> moments;
    const float crotchet = 60.f / kBpm;
    int base = 1;  // the first pivot points right
    float t = 0, speed = 1;
    for (int k = 1; k < gameWorld->Count(); ++k) {
      auto& tile = static_cast<FloorObject&>(*gameWorld->GetObject(k));
      int target = base + ((QuarterOf(tile.direction()) - base) % 4 + 4) % 4;
      t += static_cast<float>(target - base) / 2.f * crotchet / speed;
      moments.push_back(t);
      base = target - 2;
      speed = tile.Speed;
    }
    return moments;
  }

  // Steps frame by frame and taps in the frame whose song position is nearest `moment`.
  void TapAt(float moment) {
    int tapFrame = std::max(1, static_cast<int>(std::lround(moment / kDt)));
    while (frame + 1 < tapFrame) Step();
    (dot->ischosen ? dot : other)->SwitchChosen();
    Step();
  }
  void Step() {
    e.Step(1, kDt);
    ++frame;
  }

  gametest::GameTestEngine e;
  engine::Ref<Conductor> clock;
  engine::Ref<Game> game;
  engine::Ref<GameWorld> gameWorld;
  engine::Ref<DotObject> dot, other;
  int frame = 0;
  int damages = 0, hits = 0;
};

const char* const kLevel = "RRURRDRXRRULURSRUR";  // straights, both turns, a slow and a very slow tile

TEST_F(DotClockTest, TheSongPositionComesFromTheDspClock) {
  Build("RR");
  for (int k = 1; k <= 30; ++k) {
    Step();
    ASSERT_FLOAT_EQ(clock->Position(), static_cast<float>(k) * kDt);
    EXPECT_FLOAT_EQ(dot->angle, DotObject::HalfPI + clock->Position() / clock->Crotchet() * DotObject::PI);
  }
}

TEST_F(DotClockTest, TheDotsTheirTrailAndTheRingAreDrawnOverTheTiles) {
  Build("RRR");
  for (int k = 0; k < 20; ++k) Step();
  engine::DrawList list;
  engine::RenderCollector().Collect(e.world(), list);
  std::vector<std::string> names = list.NodeNames();
  auto last = [&](const std::string& name) {
    return std::find(names.rbegin(), names.rend(), name) - names.rbegin();  // 0 for the last drawn
  };
  auto spriteOf = [&](const std::string& name) -> const engine::DrawCommand* {
    for (const auto& c : list.commands)
      if (c.kind == engine::DrawKind::Sprite && c.nodeName == name) return &c;
    return nullptr;
  };
  ASSERT_TRUE(spriteOf("Dot") && spriteOf("DotOther") && spriteOf("Sprite") && spriteOf("Ring"));
  EXPECT_EQ(spriteOf("DotOther")->sprite, other->spriteRender->sprite());
  EXPECT_LT(last("Dot"), last("Sprite"));  // drawn after every tile piece
  EXPECT_LT(last("DotOther"), last("Sprite"));
  bool trailDrawn = std::any_of(list.commands.begin(), list.commands.end(),
                                [](const engine::DrawCommand& c) { return c.kind == engine::DrawKind::Trail; });
  EXPECT_TRUE(trailDrawn);  // the moving dot has left a trail
  const engine::DrawCommand* movingDot = spriteOf("DotOther");
  EXPECT_NEAR(movingDot->world.Translation().x, other->node().position().x, 1e-5f);
}

class DotClockTapperTest : public DotClockTest, public testing::WithParamInterface<const char*> {};

TEST_P(DotClockTapperTest, AScriptedTapperOnTheIdealMomentsLandsEveryTileToThePortal) {
  Build(GetParam());
  std::vector<float> moments = IdealMoments();
  ASSERT_EQ(static_cast<int>(moments.size()), gameWorld->Count() - 1);
  for (size_t k = 0; k < moments.size(); ++k) {
    TapAt(moments[k]);
    ASSERT_EQ(game->CurrentSeqID(), static_cast<int>(k) + 1) << "tap " << k + 1 << " at " << moments[k];
    // The sweep is measured from the ideal moment, whatever frame the tap fell in.
    EXPECT_NEAR(clock->LastHitPosition(), moments[k], 1e-4f) << k;
  }
  EXPECT_EQ(damages, 0);
  EXPECT_EQ(hits, gameWorld->Count() - 1);
  EXPECT_TRUE(game->won);
  EXPECT_EQ(game->leveltogoto, -1);
}

// The second level has camera turns, a portal in the middle and runs of left turns.
INSTANTIATE_TEST_SUITE_P(Levels, DotClockTapperTest, testing::Values(kLevel, "RRSUUXLOLDP<DRH3R9RR"));

TEST_F(DotClockTest, ATapOneBeatEarlyDamages) {
  Build(kLevel);
  std::vector<float> moments = IdealMoments();
  for (int k = 0; k < 4; ++k) TapAt(moments[static_cast<size_t>(k)]);
  ASSERT_EQ(game->CurrentSeqID(), 4);
  TapAt(moments[4] - clock->Crotchet() / game->speed);
  EXPECT_GE(damages, 1);
  EXPECT_EQ(game->CurrentSeqID(), 4);
  EXPECT_EQ(hits, 4);
}

}  // namespace
}  // namespace pivot
