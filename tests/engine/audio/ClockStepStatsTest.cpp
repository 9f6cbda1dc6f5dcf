/*
 * Feeds hand-picked clock readings, in seconds, to a ClockStepStats and checks the figures it
 * gives in milliseconds. A step is the difference between successive readings, so a single reading
 * yields none.
 */
#include "engine/audio/ClockStepStats.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

class ClockStepStatsTest : public ::testing::Test {
 protected:
  pivot::testing::ScratchFolder scratch_{"clock-steps"};
  ClockStepStats stats_;
};

TEST_F(ClockStepStatsTest, GivesTheMedianAndLargestStepAndCountsBackwardSteps) {
  // The steps are 16, 16, -2, 16 and 50 ms; sorted, the middle one is 16.
  for (double t : {0.0, 0.016, 0.032, 0.030, 0.046, 0.096}) stats_.Record(t);
  EXPECT_EQ(stats_.steps(), 5u);
  EXPECT_EQ(stats_.backwards(), 1);
  EXPECT_NEAR(stats_.medianStepMs(), 16.0, 1e-9);
  EXPECT_NEAR(stats_.maxStepMs(), 50.0, 1e-9);
  EXPECT_EQ(stats_.Report(), "audio clock over 6 frames: steps median 16.00 ms, max 50.00 ms, backwards 1");
}

TEST_F(ClockStepStatsTest, IsEmptyBeforeTwoFramesAndAfterClear) {
  EXPECT_EQ(stats_.medianStepMs(), 0);
  stats_.Record(1.0);
  EXPECT_EQ(stats_.steps(), 0u);
  stats_.Record(1.5);
  stats_.Clear();
  EXPECT_EQ(stats_.steps(), 0u);
  EXPECT_EQ(stats_.maxStepMs(), 0);
}

}  // namespace
}  // namespace engine
