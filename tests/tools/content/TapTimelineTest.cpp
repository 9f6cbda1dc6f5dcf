#include "tools/content/TapTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pivot::content {
namespace {

struct TapCase {
  std::string levelstring;
  int bpm;
  std::vector<double> taps;  // worked out by hand, in seconds
};

class TapMoments : public testing::TestWithParam<TapCase> {};

// At 60 bpm a crotchet is a second: the first tap onto an R comes after four beats; a straight step
// takes 1 s, a left turn 0.5 s, a right turn 1.5 s, all divided by the speed of the tile left.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, TapMoments,
    testing::Values(TapCase{"R", 60, {4}}, TapCase{"RRR", 60, {4, 5, 6}},
                    TapCase{"RU", 60, {4, 4.5}},            // left turn
                    TapCase{"RD", 60, {4, 5.5}},            // right turn
                    TapCase{"RURDR", 60, {4, 4.5, 6, 7.5, 8}},
                    TapCase{"RXR", 60, {4, 6}},             // half speed for the step after the X tile
                    TapCase{"RSRR", 60, {4, 8, 9}},         // quarter speed, then back to 1
                    TapCase{"RX<RX>RR", 60, {4, 6, 8, 9}},  // icons change nothing in the rhythm
                    TapCase{"RXUR", 60, {4, 5, 6.5}},       // a slow left turn, then a right turn
                    TapCase{"RRU", 120, {2, 2.5, 2.75}},
                    TapCase{"U", 60, {3.5}},                // the dot points up after 1.5 beats
                    TapCase{"DR", 60, {4.5, 5}},
                    TapCase{"RR*RR", 60, {4, 5}}),          // the level ends at the first portal
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_P(TapMoments, MatchTheHandWorkedTimes) {
  const TapTimeline timeline = ComputeTapTimeline(GetParam().levelstring, GetParam().bpm);
  ASSERT_TRUE(timeline.ok()) << *timeline.error;
  ASSERT_EQ(timeline.taps.size(), GetParam().taps.size());
  for (size_t i = 0; i < timeline.taps.size(); ++i) {
    EXPECT_NEAR(timeline.taps[i].seconds, GetParam().taps[i], 1e-9) << "tap " << i;
    EXPECT_EQ(timeline.taps[i].tile, static_cast<int>(i) + 1);
  }
  EXPECT_TRUE(timeline.taps.back().portal);
}

TEST(TapTimeline, CarriesTheTileSoundsAndSpeeds) {
  const TapTimeline timeline = ComputeTapTimeline("RX<RR>R", 100);
  ASSERT_TRUE(timeline.ok());
  EXPECT_EQ(timeline.taps[0].sfx, 1);
  EXPECT_EQ(timeline.taps[1].sfx, -1);
  EXPECT_EQ(timeline.taps[2].sfx, 2);
  EXPECT_DOUBLE_EQ(timeline.taps[1].speed, 0.5);
  EXPECT_DOUBLE_EQ(timeline.slowestTempo(100), 50);
  EXPECT_DOUBLE_EQ(timeline.fastestTempo(100), 100);
  EXPECT_NEAR(timeline.smallestGap(), 0.6, 1e-9);
  EXPECT_NEAR(timeline.portalSeconds(), 2.4 + 1.2 + 0.6 + 0.6, 1e-9);
}

struct RefusedCase {
  std::string levelstring;
  std::string reason;  // a part of the message
};

class RefusedPaths : public testing::TestWithParam<RefusedCase> {};

INSTANTIATE_TEST_SUITE_P(
    Unplayable, RefusedPaths,
    testing::Values(RefusedCase{"RRL", "tile 3"},           // straight back onto tile 1
                    RefusedCase{"L", "fifth beat"},         // the first tap would come too late
                    RefusedCase{"RRH", "position"},         // H without its argument
                    RefusedCase{"", "no tile"}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_P(RefusedPaths, AreRefusedNamingTheTile) {
  const TapTimeline timeline = ComputeTapTimeline(GetParam().levelstring, 120);
  ASSERT_FALSE(timeline.ok());
  EXPECT_NE(timeline.error->find(GetParam().reason), std::string::npos) << *timeline.error;
}

TEST(TapTimeline, RefusesATempoThatIsNotPositive) {
  EXPECT_FALSE(ComputeTapTimeline("RRR", 0).ok());
}

}  // namespace
}  // namespace pivot::content

namespace pivot::content {
namespace {

TEST(TapTimeline, PointsAtTheCharacterOfARefusedTile) {
  const TapTimeline timeline = ComputeTapTimeline("RRX<RL", 120);
  ASSERT_FALSE(timeline.ok());
  EXPECT_EQ(timeline.errorPosition, 5u);  // the L that turns back
}

}  // namespace
}  // namespace pivot::content
