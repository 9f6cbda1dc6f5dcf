// The marks landed taps leave on their tiles: where the moving dot was at the press, which kind
// (early, on time, late), one per landed tile, and a play that is the same with marks as without.

#include "game/play/TapMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DotTestRig.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/MainGameScene.h"
#include "tests/game/GameTestEngine.h"

namespace pivot {
namespace {

using testing_support::DotTestRig;

std::vector<engine::Ref<TapMark>> MarksOn(const FloorObject& tile) {
  return tile.node().GetComponentsInChildren<TapMark>();
}

const char* Name(TapTiming timing) {
  switch (timing) {
    case TapTiming::early: return "early";
    case TapTiming::late: return "late";
    default: return "on time";
  }
}

TEST(TapMark, TimingOfAnOffsetHasAFewMillisecondsOfOnTimeEitherWay) {
  const std::tuple<double, TapTiming> cases[] = {
      {-0.100, TapTiming::early},  {-0.0051, TapTiming::early}, {-0.005, TapTiming::onTime},
      {0.0, TapTiming::onTime},    {0.005, TapTiming::onTime},  {0.0051, TapTiming::late},
      {0.100, TapTiming::late},
  };
  for (const auto& [offset, timing] : cases) EXPECT_EQ(TapMark::TimingOf(offset), timing) << offset;
}

// On "RRRR" at 120 bpm the second tile's ideal moment is 0.5 s. Each tap is pressed at `press` and
// reaches the game a frame later: its tile gets one mark of its kind, exactly where the moving dot
// was at the press (not at the frame, not on the cell it was snapped to).
TEST(TapMark, ALandedTapMarksItsTileWhereTheMovingDotWasAtThePress) {
  struct Case {
    float press;
    TapTiming timing;
  };
  const Case cases[] = {{0.40f, TapTiming::early}, {0.47f, TapTiming::early}, {0.497f, TapTiming::onTime},
                        {0.5f, TapTiming::onTime}, {0.503f, TapTiming::onTime}, {0.53f, TapTiming::late},
                        {0.60f, TapTiming::late}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.press) + " (" + Name(c.timing) + ")";
    DotTestRig rig("RRRR");
    rig.TapAt(0);  // the first tile, on time
    rig.Frame(c.press);
    const engine::Vec3 atPress = rig.Moving().node().position();
    rig.Pivot().SwitchChosenAt({c.press});
    rig.Frame(c.press + DotTestRig::kDt);
    ASSERT_EQ(rig.game->CurrentSeqID(), 2) << what;

    FloorObject& tile = rig.Tile(2);
    const std::vector<engine::Ref<TapMark>> marks = MarksOn(tile);
    ASSERT_EQ(marks.size(), 1u) << what;
    const TapMark& mark = *marks.front();
    EXPECT_EQ(mark.timing(), c.timing) << what;
    EXPECT_NEAR(mark.offsetSeconds(), rig.game->tapOffsets.seconds().back(), 1e-9) << what;
    EXPECT_NEAR(mark.offsetSeconds(), c.press - 0.5, 1e-6) << what;
    EXPECT_EQ(mark.node().parent().get(), &tile.node()) << what;
    const engine::Vec3 at = mark.node().position();
    EXPECT_NEAR(at.x, atPress.x, 1e-5f) << what;
    EXPECT_NEAR(at.y, atPress.y, 1e-5f) << what;
    EXPECT_NEAR(at.z, atPress.z, 1e-5f) << what;
    // Beside the cell the dot was snapped to, by the arc the dot was off.
    const engine::Vec3 cell = tile.node().position();
    const float arc = std::abs(c.press - 0.5f) / DotTestRig::kCrotchet * DotObject::PI;
    EXPECT_NEAR(std::hypot(at.x - cell.x, at.y - cell.y), 2 * std::sin(arc / 2), 1e-4f) << what;
    auto picture = mark.node().GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(picture) << what;
    const TapMarkSprites& sprites = tile.markSprites;
    EXPECT_EQ(picture->sprite(), c.timing == TapTiming::early ? sprites.early
                                 : c.timing == TapTiming::late ? sprites.late
                                                               : sprites.onTime)
        << what;
    EXPECT_GT(picture->sortingOrder(), rig.dot->spriteRender->sortingOrder()) << what;
    EXPECT_TRUE(MarksOn(rig.Tile(0)).empty()) << what;
    EXPECT_TRUE(MarksOn(rig.Tile(3)).empty()) << what;
  }
}

// A tap that finds no tile leaves no mark anywhere.
TEST(TapMark, AFailedTapMarksNothing) {
  DotTestRig rig("RRRR");
  rig.TapAt(0);
  rig.Pivot().SwitchChosenAt({0.25f});  // a quarter turn off: over an empty cell
  rig.Frame(0.25f + DotTestRig::kDt);
  EXPECT_EQ(rig.game->CurrentSeqID(), 1);
  for (int i = 0; i < rig.gameWorld->Count(); ++i)
    EXPECT_EQ(MarksOn(rig.Tile(i)).size(), i == 1 ? 1u : 0u) << "tile " << i;
}

// The three marks are told apart by their outline, not only by their colour.
TEST(TapMark, ThePaintedMarksDifferInShapeAndInColour) {
  const TapMarkSprites marks = PlaceholderFloorContent().marks;
  struct Look {
    const char* what;
    std::vector<bool> shape;
    std::set<std::tuple<int, int, int>> colours;
  };
  std::vector<Look> looks;
  for (const auto& [what, sprite] : {std::pair{"early", marks.early}, std::pair{"on time", marks.onTime},
                                     std::pair{"late", marks.late}}) {
    ASSERT_TRUE(sprite) << what;
    const engine::Texture& texture = *sprite->texture();
    Look look{what, {}, {}};
    const std::vector<std::uint8_t>& rgba = texture.pixels();
    for (size_t at = 0; at + 3 < rgba.size(); at += 4) {
      look.shape.push_back(rgba[at + 3] > 0);
      if (rgba[at + 3] > 0) look.colours.insert({rgba[at], rgba[at + 1], rgba[at + 2]});
    }
    EXPECT_GT(std::count(look.shape.begin(), look.shape.end(), true), 40) << what;
    // A fifth of a tile: smaller than a dot, larger than a speck.
    EXPECT_NEAR(sprite->worldSize().x, 0.2f, 1e-6f) << what;
    looks.push_back(std::move(look));
  }
  for (size_t a = 0; a < looks.size(); ++a) {
    for (size_t b = a + 1; b < looks.size(); ++b) {
      EXPECT_NE(looks[a].shape, looks[b].shape) << looks[a].what << " / " << looks[b].what;
      EXPECT_NE(looks[a].colours, looks[b].colours) << looks[a].what << " / " << looks[b].what;
    }
  }
}

// --- a whole level ------------------------------------------------------------------------------

std::filesystem::path TestResources() { return std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"; }

// Level 0's play scene on the headless backend, tapped at given song positions (or by the auto
// player), with or without the tap marks' pictures, stepped until the attempt has ended.
struct LevelRun {
  LevelRun(const std::string& name, const MainGameOptions& options, bool withMarks) : e(name, TestResources()) {
    MusicPlugin::Install(MusicPluginApi::Silent());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) e.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
    UserData::GetInstance().SetCurrentLevel(0);
    MainGameContent content = PlaceholderMainGameContent();
    if (!withMarks) content.floor.marks = {};
    RegisterMainGameScene(e.world(), content, options);
    e.world().LoadScene(Game::kSceneName);
    e.Step(1, kDt);
    game = e.world().FindObjectOfType<Game>();
    for (int frame = 0; frame < 6000 && game && !game->attemptEnded; ++frame) e.Step(1, kDt);
  }
  ~LevelRun() { MusicPlugin::Reset(); }

  FloorObject& Tile(int index) { return static_cast<FloorObject&>(*game->World()->GetObject(index)); }

  static constexpr float kDt = 1.f / 60.f;
  gametest::GameTestEngine e;
  engine::Ref<Game> game;
};

std::vector<double> IdealMomentsOfLevelZero() {
  MainGameOptions ideal;
  ideal.autoplay = true;
  LevelRun run("marks_ideal", ideal, true);
  EXPECT_TRUE(run.game && run.game->attemptEnded && run.game->attemptResult.won);
  return run.game ? run.game->tapOffsets.idealMoments() : std::vector<double>{};
}

// Taps alternately 30 ms early and 30 ms late (and, for the failed attempt, one tap far too late
// after two landed ones): every landed tile carries exactly one mark of the tap's kind at its
// offset, no other tile any; and the attempt ends exactly as it does when the tiles have no mark
// pictures (and so no marks): the same tiles, offsets, result line and dot positions.
TEST(TapMark, EachLandedTileOfALevelGetsOneMarkAndThePlayIsTheSameWithoutMarks) {
  const std::vector<double> ideal = IdealMomentsOfLevelZero();
  ASSERT_GE(ideal.size(), 4u);
  struct Case {
    const char* what;
    int farTooLateTap;  // -1 for none
    bool won;
  };
  for (const Case& c : {Case{"won", -1, true}, Case{"failed", 2, false}}) {
    MainGameOptions taps;
    for (size_t i = 0; i < ideal.size(); ++i) {
      const double off = static_cast<int>(i) == c.farTooLateTap ? 0.2 : (i % 2 == 0 ? -0.030 : 0.030);
      taps.tapTimes.push_back(static_cast<float>(ideal[i] + off));
    }
    LevelRun marked(std::string("marks_on_") + c.what, taps, true);
    LevelRun plain(std::string("marks_off_") + c.what, taps, false);
    ASSERT_TRUE(marked.game && marked.game->attemptEnded) << c.what;
    ASSERT_TRUE(plain.game && plain.game->attemptEnded) << c.what;
    EXPECT_EQ(marked.game->attemptResult.won, c.won) << c.what;

    const int landed = marked.game->CurrentSeqID();
    EXPECT_EQ(landed, c.won ? marked.game->World()->Count() - 1 : c.farTooLateTap) << c.what;
    const std::vector<double>& offsets = marked.game->tapOffsets.seconds();
    ASSERT_EQ(static_cast<int>(offsets.size()), landed) << c.what;
    for (int i = 0; i < marked.game->World()->Count(); ++i) {
      const std::vector<engine::Ref<TapMark>> marks = MarksOn(marked.Tile(i));
      const bool wasLanded = i >= 1 && i <= landed;
      ASSERT_EQ(marks.size(), wasLanded ? 1u : 0u) << c.what << ", tile " << i;
      if (!wasLanded) continue;
      const double offset = offsets[static_cast<size_t>(i - 1)];
      EXPECT_NEAR(marks.front()->offsetSeconds(), offset, 1e-9) << c.what << ", tile " << i;
      EXPECT_EQ(marks.front()->timing(), i % 2 == 1 ? TapTiming::early : TapTiming::late) << c.what << ", tile " << i;
      EXPECT_TRUE(MarksOn(plain.Tile(i)).empty()) << c.what << ", tile " << i;
    }

    EXPECT_EQ(marked.game->attemptResult.Line(), plain.game->attemptResult.Line()) << c.what;
    EXPECT_EQ(offsets, plain.game->tapOffsets.seconds()) << c.what;
    EXPECT_EQ(landed, plain.game->CurrentSeqID()) << c.what;
    EXPECT_EQ(marked.game->Dot()->node().position(), plain.game->Dot()->node().position()) << c.what;
    EXPECT_EQ(marked.game->DotOther()->node().position(), plain.game->DotOther()->node().position()) << c.what;
    EXPECT_EQ(marked.game->StateManager()->CurrentStateId(), plain.game->StateManager()->CurrentStateId()) << c.what;
  }
}

}  // namespace
}  // namespace pivot
