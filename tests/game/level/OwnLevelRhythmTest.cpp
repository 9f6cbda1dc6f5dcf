// The level string of an own song: the taps the path asks for (as the level's own plan times
// them) are exactly the beats the rhythm chose, on beats or on the strong half beats the
// difficulty allows, on a path that never touches itself, keeps turning and ends in time.

#include "game/level/OwnLevelRhythm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "game/level/LevelPlan.h"
#include "game/level/TutorialPlan.h"

namespace pivot {
namespace {

// Positions here are counted in half beats, so even numbers fall on a beat and odd ones between
// two beats. The default end of 400 is 200 beats.
OwnLevelRhythmInput Input(RhythmDifficulty difficulty, long endHalfBeats = 400) {
  OwnLevelRhythmInput input;
  input.endHalfBeats = endHalfBeats;
  input.difficulty = difficulty;
  // Starting at 1 and stepping by 6 gives 1, 7, 13 and so on: odd numbers throughout, so each
  // strong onset lies between beats and a tap on one counts as a half-beat tap.
  for (long half = 1; half < endHalfBeats; half += 6) input.strongHalfBeats.push_back(half);
  return input;
}

struct RhythmCase {
  RhythmDifficulty difficulty;
  bool halves;  // whether taps on half beats may come
};

class OwnLevelRhythmAt : public ::testing::TestWithParam<RhythmCase> {};

TEST_P(OwnLevelRhythmAt, TheLevelsOwnTimingIsTheChosenTapsOnAllowedBeats) {
  const OwnLevelRhythmInput input = Input(GetParam().difficulty);
  const OwnLevelRhythm rhythm = OwnLevelRhythm::Build(input);
  ASSERT_FALSE(rhythm.error) << *rhythm.error;
  const LevelPlan plan = PlanLevel(rhythm.levelString);
  ASSERT_TRUE(plan.ok());
  const std::vector<double> beats = TapBeats(plan);
  // The plan yields one beat more than there are chosen taps. The extra one comes first, which is
  // why tap i is compared with beats[i + 1] below.
  ASSERT_EQ(beats.size(), rhythm.tapHalfBeats.size() + 1) << rhythm.levelString;
  const std::set<long> strong(input.strongHalfBeats.begin(), input.strongHalfBeats.end());
  int halves = 0;
  for (size_t i = 0; i < rhythm.tapHalfBeats.size(); ++i) {
    const long half = rhythm.tapHalfBeats[i];
    // Halving turns half beats into beats: a tap at 7 must come at beat 3.5.
    EXPECT_DOUBLE_EQ(beats[i + 1], static_cast<double>(half) / 2) << "tile " << i + 1;
    if (half % 2 != 0) {
      ++halves;
      EXPECT_TRUE(strong.count(half)) << "a half beat with no strong onset: " << half;
    }
    if (i > 0) {
      EXPECT_LE(half - rhythm.tapHalfBeats[i - 1], 8) << "a rest of more than four beats";
    }
  }
  EXPECT_EQ(rhythm.tapHalfBeats.front(), OwnLevelRhythm::kFirstTapHalfBeats);
  // This checks both ways: Easy must have no odd tap at all, while Normal and Hard must have at
  // least one.
  EXPECT_EQ(halves > 0, GetParam().halves);
  EXPECT_LE(rhythm.tapHalfBeats.back(), input.endHalfBeats);
  // With the end at 400, the last tap has to lie from 393 to 400.
  EXPECT_GT(rhythm.tapHalfBeats.back(), input.endHalfBeats - 8) << "the level lasts to the song's end";
  EXPECT_TRUE(plan.tiles.back().portalLevel.has_value());
}

TEST_P(OwnLevelRhythmAt, ThePathNeverTouchesItselfAndKeepsTurning) {
  const OwnLevelRhythm rhythm = OwnLevelRhythm::Build(Input(GetParam().difficulty));
  const LevelPlan plan = PlanLevel(rhythm.levelString);
  std::set<std::pair<int, int>> cells;
  // The insert reports false when the cell is already taken, so a path crossing itself fails here.
  for (const TilePlan& tile : plan.tiles) EXPECT_TRUE(cells.insert({tile.x, tile.y}).second) << tile.seqID;
  for (size_t k = 2; k < plan.tiles.size(); ++k) {
    // Only the tiles before and after are next to a tile.
    for (size_t j = 0; j + 1 < k; ++j) {
      // Distance is counted in cells along x plus y. Sharing an edge gives 1 and fails; touching
      // only at a corner gives 2 and passes.
      const int distance = std::abs(plan.tiles[k].x - plan.tiles[j].x) + std::abs(plan.tiles[k].y - plan.tiles[j].y);
      EXPECT_GT(distance, 1) << "tile " << k << " touches tile " << j;
    }
  }
  int straight = 0, longest = 0;
  for (size_t k = 2; k < plan.tiles.size(); ++k) {
    // Counts repeats of a direction, not tiles: five tiles in a row going the same way count as 4,
    // the longest run allowed.
    straight = plan.tiles[k].direction == plan.tiles[k - 1].direction ? straight + 1 : 0;
    longest = std::max(longest, straight);
  }
  EXPECT_LE(longest, 4) << rhythm.levelString;
}

INSTANTIATE_TEST_SUITE_P(Difficulties, OwnLevelRhythmAt,
                         ::testing::Values(RhythmCase{RhythmDifficulty::Easy, false},
                                           RhythmCase{RhythmDifficulty::Normal, true},
                                           RhythmCase{RhythmDifficulty::Hard, true}));

TEST(OwnLevelRhythm, TheSameBeatsGiveTheSameLevel) {
  const auto a = OwnLevelRhythm::Build(Input(RhythmDifficulty::Hard, 900));
  const auto b = OwnLevelRhythm::Build(Input(RhythmDifficulty::Hard, 900));
  EXPECT_EQ(a.levelString, b.levelString);
  // Guards against a builder that ignores its input, which would pass the equality check above.
  EXPECT_NE(a.levelString, OwnLevelRhythm::Build(Input(RhythmDifficulty::Easy, 900)).levelString);
}

TEST(OwnLevelRhythm, HardTakesMoreHalfBeatsThanNormal) {
  auto halves = [](RhythmDifficulty d) {
    const auto taps = OwnLevelRhythm::Build(Input(d, 600)).tapHalfBeats;
    return std::count_if(taps.begin(), taps.end(), [](long h) { return h % 2 != 0; });
  };
  // Equal counts pass too.
  EXPECT_GE(halves(RhythmDifficulty::Hard), halves(RhythmDifficulty::Normal));
  EXPECT_EQ(halves(RhythmDifficulty::Easy), 0);
}

// Twelve half beats are only six beats. A refusal sets the error and leaves the level string
// empty.
TEST(OwnLevelRhythm, ASongTooShortForALevelIsRefused) {
  const auto rhythm = OwnLevelRhythm::Build(Input(RhythmDifficulty::Normal, 12));
  ASSERT_TRUE(rhythm.error);
  EXPECT_TRUE(rhythm.levelString.empty());
}

}  // namespace
}  // namespace pivot
