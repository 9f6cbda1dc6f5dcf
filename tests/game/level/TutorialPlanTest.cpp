/*
 * Checks when each tile's tap is due, in beats, and which tutorial hints a level shows. Both
 * functions work on the plan made from a level string, and a hint's due time must equal the beat
 * of the tile it teaches. The tables therefore give tile numbers, where 0 is the start tile, and
 * the test looks the beats up.
 */
#include "game/level/TutorialPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pivot;

namespace {

struct BeatsCase {
  std::string levelstring;
  std::vector<double> beats;  // worked out by hand: straight 1, left 0.5, right 1.5, over the speed
};

class TapBeatsOf : public testing::TestWithParam<BeatsCase> {};

// The first tap comes 3 beats plus its own step after the start, measured as if the path had been
// heading right: R gives 3 + 1 = 4, U 3 + 0.5 = 3.5 and D 3 + 1.5 = 4.5. In "RXR" the X halves the
// speed on tile 1, so the next step takes 1 / 0.5 = 2 beats and lands on 6.
INSTANTIATE_TEST_SUITE_P(HandWorked, TapBeatsOf,
                         testing::Values(BeatsCase{"RRR", {0, 4, 5, 6}}, BeatsCase{"RURDR", {0, 4, 4.5, 6, 7.5, 8}},
                                         BeatsCase{"RXR", {0, 4, 6}}, BeatsCase{"U", {0, 3.5}},
                                         BeatsCase{"DR", {0, 4.5, 5}}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_P(TapBeatsOf, MatchTheHandWorkedMoments) {
  EXPECT_EQ(TapBeats(PlanLevel(GetParam().levelstring)), GetParam().beats);
}

struct HintCase {
  int level;
  std::string levelstring;
  bool shortPreview;
  std::vector<HintKind> kinds;  // in the order they come
  // Runs parallel to kinds and must be as long, since the test checks only the length of kinds
  // before indexing both.
  std::vector<int> tiles;
};

class TutorialOf : public testing::TestWithParam<HintCase> {};

INSTANTIATE_TEST_SUITE_P(
    Levels, TutorialOf,
    testing::Values(HintCase{0, "RRRR", false, {HintKind::FirstTap}, {1}},
                    // level 1: the first left turn (tile 4, up after right) and right turn (tile 6)
                    HintCase{1, "RRRUURUR", false, {HintKind::LeftTurn, HintKind::RightTurn}, {4, 6}},
                    HintCase{2, "RRRUURUR", false, {}, {}},  // turns are taught on level 1 only
                    HintCase{4, "RRRX<RR>RRH1RRORR", true,
                             {HintKind::ShortPreview, HintKind::Slow, HintKind::Fast, HintKind::ColourChange,
                              HintKind::CameraTurn},
                             {1, 3, 5, 7, 9}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_P(TutorialOf, TeachesEachKindAtItsFirstTile) {
  const HintCase& c = GetParam();
  const std::vector<TutorialHint> hints = PlanTutorial(c.level, PlanLevel(c.levelstring), c.shortPreview);
  ASSERT_EQ(hints.size(), c.kinds.size());
  const std::vector<double> beats = TapBeats(PlanLevel(c.levelstring));
  for (size_t i = 0; i < hints.size(); ++i) {
    EXPECT_EQ(hints[i].kind, c.kinds[i]) << i;
    EXPECT_EQ(hints[i].tile, c.tiles[i]) << i;
    // Exact comparison works because both sides come from the same calculation on the same plan.
    EXPECT_EQ(hints[i].dueBeats, beats[static_cast<size_t>(c.tiles[i])]) << i;
    // Equality is allowed because the first-tap hint appears at the very moment its tap is due.
    EXPECT_LE(hints[i].showFromBeats, hints[i].dueBeats) << "shown before its tap";
    EXPECT_GT(hints[i].hideAtBeats, hints[i].dueBeats) << "still up as the dot lands";
    EXPECT_FALSE(hints[i].text.empty());
  }
}

TEST(TutorialPlan, TheFirstTapIsMarkedFromItsMomentAndTheTurnsSayWhichWayComesSooner) {
  const auto first = PlanTutorial(0, PlanLevel("RRRR"), false);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].showFromBeats, 4.0) << "lit exactly when the first tap is due";
  const auto turns = PlanTutorial(1, PlanLevel("RRRUURUR"), false);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_NE(turns[0].text.find("half a beat"), std::string::npos) << turns[0].text;
  EXPECT_NE(turns[1].text.find("a beat and a half"), std::string::npos) << turns[1].text;
  EXPECT_EQ(CountdownTutorialText(0).find("on the beat"), std::string::npos);
}

TEST(TutorialPlan, EveryKindHasItsOwnKey) {
  // This list is written by hand, so a new kind must be added here to have its key compared with
  // the others.
  const HintKind all[] = {HintKind::FirstTap, HintKind::LeftTurn,   HintKind::RightTurn,    HintKind::Slow,
                          HintKind::Fast,     HintKind::CameraTurn, HintKind::ColourChange, HintKind::ShortPreview};
  std::vector<std::string> keys;
  for (HintKind kind : all) keys.push_back(HintKey(kind));
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]);
}

}  // namespace
