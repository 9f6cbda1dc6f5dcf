/*
 * Checks which tiles FloorFader shows and hides, when, and how long each fade takes. The rig
 * builds a level, a clock and two dots, then raises the clock's onBeat and the dots' onHit by hand
 * in place of a running game. The fader answers these events by calling its animator, which in
 * most tests is a journal that only records the requests. Tests call Initialize first and usually
 * empty the journal after it, so that later comparisons hold only the fades caused by beats and
 * hits. The last test uses the real animator and reads the sprites' opacity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/Conductor.h"
#include "game/fx/FadeAnimator.h"
#include "game/fx/FloorFader.h"
#include "game/play/DotObject.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"
#include "game/play/LevelLoader.h"
#include "tests/game/audio/ConductorTestAccess.h"
#include "tests/game/play/LevelTestWorld.h"

using namespace pivot;

namespace {

// Writes down every fade it is asked for instead of fading.
class FadeJournal : public FadeAnimator {
 public:
  struct Fade {
    std::string kind;  // "in" or "out"
    int tile;
    float to;
    float duration;
    // Lets EXPECT_EQ compare whole vectors of fades, order included. The durations are compared
    // exactly, which works because 0.5 times a small whole number has no rounding error in float.
    bool operator==(const Fade&) const = default;
  };

  void FadeIn(engine::Ref<engine::Node> obj, float to, float duration) override { Add("in", obj, to, duration); }
  void FadeOut(engine::Ref<engine::Node> obj, float to, float duration) override { Add("out", obj, to, duration); }

  // Empties the journal as it returns it, so each phase of a test sees only its own fades.
  std::vector<Fade> TakeAll() { return std::exchange(fades, {}); }
  std::vector<Fade> fades;

 private:
  void Add(const char* kind, engine::Ref<engine::Node> obj, float to, float duration) {
    auto tile = obj ? obj->GetComponent<FloorObject>() : nullptr;
    // A null node or one without a FloorObject is recorded as tile -1, which matches no expected
    // fade and so makes the comparison fail.
    fades.push_back({kind, tile ? tile->seqID : -1, to, duration});
  }
};

// GoogleTest finds this function by argument lookup and uses it to print fades when a comparison
// fails.
void PrintTo(const FadeJournal::Fade& f, std::ostream* os) {
  *os << f.kind << " tile " << f.tile << " to " << f.to << " over " << f.duration;
}

// A level of `letters` straight tiles after the start tile, its clock, dots and game root (on an
// inactive node: the fader only reads them), and a fader set up as the game root would.
struct FaderRig : testing_support::LevelTestWorld {
  static constexpr float kCrotchet = 0.5f;

  FaderRig(int maxPreviewBar, int letters) {
    // Each letter adds one tile after the start tile, so 6 letters make 7 tiles, numbered 0 to 6.
    LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, std::string(static_cast<size_t>(letters), 'R'));
    auto root = world.CreateNode("Root");
    root->SetActive(false);
    game = root->AddComponent<Game>();
    clock = root->AddComponent<Conductor>();
    dot = root->AddComponent<DotObject>();
    other = root->AddComponent<DotObject>();
    game->m_conductor = clock;
    game->m_world = gameWorld;
    game->SetDot(dot);
    game->SetDotOther(other);
    auto level = std::make_shared<LevelDataMaster>();
    level->maxPreviewBar = maxPreviewBar;
    game->SetData(GameData{level, nullptr});

    auto node = world.CreateNode("Preview");
    journal = node->AddComponent<FadeJournal>();
    fader = node->AddComponent<FloorFader>();
    fader->m_conductor = clock;
    fader->m_game = game;
    fader->m_animator = journal;
  }

  // The clock's crotchet is 0 while the song loads, when the game root initialises the fader.
  void Initialize() {
    fader->initialize(game.get());
    // Set only after initialize, so the fader has to read the crotchet at the time of each fade; a
    // value stored during initialize would make all later fades last 0 seconds.
    testing_support::ClockOf(*clock).crotchet = kCrotchet;
  }
  void Beat(int number) {
    // The event carries only the clock, so the beat number must be in place before the event is
    // raised.
    testing_support::ClockOf(*clock).beatCount = number;
    clock->onBeat.Raise(clock.get());
  }
  void Hit(int tile, bool byOther = false) {
    DotObject* who = byOther ? other.get() : dot.get();
    // The tile must exist: GetObject returns null outside the level and the result is dereferenced
    // here.
    who->onHit.Raise(who, &static_cast<FloorObject&>(*gameWorld->GetObject(tile)));
  }

  engine::Ref<Game> game;
  engine::Ref<Conductor> clock;
  engine::Ref<DotObject> dot, other;
  engine::Ref<FadeJournal> journal;
  engine::Ref<FloorFader> fader;
};

using Fade = FadeJournal::Fade;

}  // namespace

TEST(FloorFader, InitialisationHidesThePathButTheStartTileAtOnce) {
  FaderRig rig(4, 6);
  ASSERT_EQ(rig.gameWorld->Count(), 7);
  rig.Initialize();
  std::vector<Fade> expected;
  // The start tile is not hidden with the others; it gets its own fade in after them.
  for (int tile = 1; tile < 7; ++tile) expected.push_back({"out", tile, 0.f, 0.f});
  expected.push_back({"in", 0, 1.f, 0.f});
  EXPECT_EQ(rig.journal->TakeAll(), expected);
  EXPECT_EQ(rig.fader->m_maxPreview, 4);
  // The first beat that reveals a tile is 5 minus the preview length, here 5 - 4 = 1.
  EXPECT_EQ(rig.fader->m_offset, 1);
  EXPECT_EQ(rig.fader->m_currentBarIndex, 0);
}

TEST(FloorFader, CountInBeatsRevealTilesAndHitsRetireTheOldestAndRevealOneMore) {
  struct Case {
    int maxPreviewBar;
    std::vector<int> revealingBeats;  // of beats 1 to 8, those that reveal a tile
  } cases[] = {
      {4, {1, 2, 3, 4, 5}},
      {0, {5}},
      {6, {1, 2, 3, 4, 5}},
      {2, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("maxPreviewBar " + std::to_string(c.maxPreviewBar));
    FaderRig rig(c.maxPreviewBar, 20);
    rig.Initialize();
    rig.journal->TakeAll();
    // For a preview of 4 a tile appears over 0.5 * 5 = 2.5 seconds and disappears over 0.5 * 2 * 4
    // = 4 seconds. For a preview of 0 the retiring fade takes no time.
    const float revealTime = FaderRig::kCrotchet * static_cast<float>(c.maxPreviewBar + 1);
    const float retireTime = FaderRig::kCrotchet * 2.f * static_cast<float>(c.maxPreviewBar);
    std::vector<Fade> expected;
    int revealed = 0;
    for (int beat = 1; beat <= 8; ++beat) {
      rig.Beat(beat);
      if (std::find(c.revealingBeats.begin(), c.revealingBeats.end(), beat) != c.revealingBeats.end())
        expected.push_back({"in", ++revealed, 1.f, revealTime});
    }
    EXPECT_EQ(rig.journal->TakeAll(), expected);
    expected.clear();
    for (int hit = 0; hit < 3; ++hit) {
      rig.Hit(hit + 1, hit % 2 == 1);  // both dots are heard
      // Landing on tile hit + 1 retires the tile before it, so the first hit, on tile 1, hides
      // tile 0.
      expected.push_back({"out", hit, 0.f, retireTime});
      expected.push_back({"in", ++revealed, 1.f, revealTime});
    }
    EXPECT_EQ(rig.journal->TakeAll(), expected);
    EXPECT_EQ(rig.fader->m_lastFloor.get(), rig.gameWorld->GetObject(3).get());
  }
}

TEST(FloorFader, ALevelShorterThanThePreviewStopsAtItsLastTile) {
  FaderRig rig(4, 2);  // tiles 0, 1, 2
  rig.Initialize();
  rig.journal->TakeAll();
  for (int beat = 1; beat <= 5; ++beat) rig.Beat(beat);
  EXPECT_EQ(rig.journal->TakeAll(), (std::vector<Fade>{{"in", 1, 1.f, 2.5f}, {"in", 2, 1.f, 2.5f}}));
  // The tile number stops at 2 to stay inside the level. The fader retires by its own count and
  // not by the tile hit: the third hit retires tile 2, and the last two find nothing left.
  for (int hit = 0; hit < 5; ++hit) rig.Hit(std::min(hit + 1, 2));
  EXPECT_EQ(rig.journal->TakeAll(),
            (std::vector<Fade>{{"out", 0, 0.f, 4.f}, {"out", 1, 0.f, 4.f}, {"out", 2, 0.f, 4.f}}));
  EXPECT_EQ(rig.fader->m_fadeoutIndex, 3);
}

TEST(FloorFader, ADisabledFaderNoLongerHearsTheClockOrTheDots) {
  FaderRig rig(4, 8);
  rig.Initialize();
  rig.journal->TakeAll();
  rig.fader->SetEnabled(false);
  // With a preview of 4, beat 1 would reveal tile 1 and the hit would retire tile 0 if the fader
  // were still listening.
  rig.Beat(1);
  rig.Hit(1);
  EXPECT_TRUE(rig.journal->TakeAll().empty());
  EXPECT_FALSE(rig.clock->onBeat.HasSubscribers());
  EXPECT_FALSE(rig.dot->onHit.HasSubscribers());
}

TEST(FloorFader, WithTheFadeAnimatorTheTilesSpritesAppearAndDisappear) {
  FaderRig rig(1, 6);
  auto animator = rig.fader->node().AddComponent<FadeEffectAnimator>();
  // Replaced before Initialize, because hiding the path already goes through the animator.
  rig.fader->m_animator = animator;
  rig.Initialize();
  auto alpha = [&](int tile) {
    return rig.gameWorld->GetObject(tile)->GetComponentInChildren<engine::SpriteRenderer>()->color().a;
  };
  EXPECT_EQ(alpha(0), 1.f);
  for (int tile = 1; tile < 7; ++tile) EXPECT_EQ(alpha(tile), 0.f) << "tile " << tile;
  rig.Beat(4);  // offset 4: reveals tile 1 over two crotchets
  // The reveal lasts 0.5 * 2 = 1 second, or 60 frames, and 70 leave some slack. No engine runs
  // here, so the loop takes the world through its frame steps itself; RunRoutines is what moves
  // the fade on.
  for (int frame = 0; frame < 70; ++frame) {
    rig.world.BeginFrame(1.f / 60.f);
    rig.world.RunUpdates();
    rig.world.RunRoutines();
    rig.world.EndFrame();
  }
  EXPECT_EQ(alpha(1), 1.f);
  // A single beat reveals a single tile, so the next one stays hidden.
  EXPECT_EQ(alpha(2), 0.f);
}
