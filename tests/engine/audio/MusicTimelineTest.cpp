/*
 * Drives a MusicTimeline with explicit DSP moments instead of a running device, so each expected
 * position follows by arithmetic: the position at the last start or speed change, plus the seconds
 * since then times the speed. A known duration caps that position, or wraps it when the song
 * loops.
 */
#include "engine/audio/MusicTimeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

// DSP moments are whole samples at 48 kHz, as the output clock counts them.
constexpr double At(long long samples) { return static_cast<double>(samples) / 48000.0; }

class MusicTimelineTest : public ::testing::Test {
 protected:
  pivot::testing::ScratchFolder scratch_{"music-timeline"};
  MusicTimeline song_;
};

TEST_F(MusicTimelineTest, PlaysFromTheDspMomentOfTheCallAtItsSpeed) {
  song_.SetDuration(60);
  ASSERT_TRUE(song_.SetRate(1.5, At(0)));
  ASSERT_TRUE(song_.Start(At(48000)));
  EXPECT_DOUBLE_EQ(song_.anchor(), 1.0);
  struct Case { long long samples; double position; };
  // Sample 72000 is 0.5 s after the anchor, and 0.5 * 1.5 gives 0.75 s of song.
  for (const Case& c : std::vector<Case>{{48000, 0.0}, {72000, 0.75}, {96000, 1.5}, {144000, 3.0}})
    EXPECT_DOUBLE_EQ(song_.Position(At(c.samples)), c.position) << "at sample " << c.samples;
  EXPECT_FALSE(song_.Start(At(144000))) << "a second Play changes nothing";
  EXPECT_DOUBLE_EQ(song_.Position(At(144000)), 3.0);
}

TEST_F(MusicTimelineTest, PauseHoldsThePositionAndPlayCarriesOnFromIt) {
  song_.SetDuration(60);
  song_.Start(At(0));
  ASSERT_TRUE(song_.Pause(At(96000)));
  EXPECT_DOUBLE_EQ(song_.Position(At(480000)), 2.0);
  EXPECT_FALSE(song_.Playing(At(480000)));
  // Resumed at 10 s holding 2 s of song, so one second later it stands at 3; the 8 s of pause add
  // nothing.
  song_.Start(At(480000));
  EXPECT_DOUBLE_EQ(song_.Position(At(528000)), 3.0);
}

TEST_F(MusicTimelineTest, ANewSpeedWhilePlayingKeepsThePositionWhereItStands) {
  song_.SetDuration(60);
  song_.Start(At(0));
  ASSERT_TRUE(song_.SetRate(2.0, At(96000)));  // at 2 s of the song
  EXPECT_DOUBLE_EQ(song_.Position(At(96000)), 2.0);
  // Half a second at double speed adds one second to the 2 s kept; applying the new speed since
  // the start would give 5.
  EXPECT_DOUBLE_EQ(song_.Position(At(120000)), 3.0);
  EXPECT_FALSE(song_.SetRate(0, At(120000)));
  EXPECT_FALSE(song_.SetRate(-1, At(120000)));
  EXPECT_DOUBLE_EQ(song_.rate(), 2.0);
}

TEST_F(MusicTimelineTest, StopsAtItsEndAndStartsOverFromZero) {
  song_.SetDuration(2);
  song_.Start(At(0));
  // One sample before the 2 s end, the last moment at which it still plays.
  EXPECT_TRUE(song_.Playing(At(95999)));
  EXPECT_DOUBLE_EQ(song_.Position(At(120000)), 2.0);
  EXPECT_FALSE(song_.Playing(At(120000)));
  // Starting after the end differs from resuming a pause: the held 2 s are dropped, so half a
  // second later the position is 0.5.
  song_.Start(At(144000));
  EXPECT_DOUBLE_EQ(song_.Position(At(168000)), 0.5);
}

TEST_F(MusicTimelineTest, ALoopingSongWrapsAndOneOfUnknownLengthPlaysOn) {
  song_.SetDuration(2);
  song_.SetLoop(true, At(0));
  song_.Start(At(0));
  // 2.5 s have passed, which wraps to 0.5 in a 2 s song.
  EXPECT_DOUBLE_EQ(song_.Position(At(120000)), 0.5);
  EXPECT_TRUE(song_.Playing(At(120000)));

  MusicTimeline decoding;
  decoding.Start(At(0));
  EXPECT_FALSE(decoding.durationKnown());
  EXPECT_DOUBLE_EQ(decoding.Position(At(480000)), 10.0);
  decoding.SetDuration(4);  // decoded meanwhile: it has ended
  EXPECT_FALSE(decoding.Playing(At(480000)));
}

TEST_F(MusicTimelineTest, ResetGoesBackToTheStartKeepingSpeedAndLoop) {
  song_.SetRate(1.25, At(0));
  song_.SetLoop(true, At(0));
  song_.Start(At(0));
  song_.Reset();
  EXPECT_FALSE(song_.Playing(At(48000)));
  EXPECT_DOUBLE_EQ(song_.Position(At(48000)), 0.0);
  EXPECT_DOUBLE_EQ(song_.rate(), 1.25);
  EXPECT_TRUE(song_.loop());
}

}  // namespace
}  // namespace engine
