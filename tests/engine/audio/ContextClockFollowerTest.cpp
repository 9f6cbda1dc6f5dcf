#include "engine/audio/ContextClockFollower.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

// The clock's pure logic touches no files; the scratch folder keeps the suite's rule of one folder per test.
class ContextClockFollowerTest : public ::testing::Test {
 protected:
  pivot::testing::ScratchFolder scratch_{"context-clock"};
  ContextClockFollower clock_;
};

TEST_F(ContextClockFollowerTest, StandsAtZeroUntilTheContextIsRead) {
  EXPECT_FALSE(clock_.observed());
  EXPECT_EQ(clock_.Read(1000.0), 0.0);
}

TEST_F(ContextClockFollowerTest, MovesOnWithThePageClockBetweenReadings) {
  clock_.Observe(2.0, 1000.0);
  struct Case { double pageMs; double expected; };
  for (const Case& c : std::vector<Case>{{1000.0, 2.0}, {1004.0, 2.004}, {1016.0, 2.016}, {1050.0, 2.05}}) {
    EXPECT_DOUBLE_EQ(clock_.Read(c.pageMs), c.expected) << "at page moment " << c.pageMs;
  }
}

TEST_F(ContextClockFollowerTest, RunsOnAtMostALittlePastTheLastReading) {
  clock_.Observe(1.0, 0.0);
  EXPECT_DOUBLE_EQ(clock_.Read(5000.0), 1.0 + ContextClockFollower::kMaxAheadSeconds);
}

TEST_F(ContextClockFollowerTest, NeverRunsBackwardsWhenAReadingIsBehind) {
  clock_.Observe(1.0, 0.0);
  EXPECT_DOUBLE_EQ(clock_.Read(40.0), 1.04);
  clock_.Observe(1.02, 40.0);  // the context was behind the page's clock
  EXPECT_DOUBLE_EQ(clock_.Read(40.0), 1.04);
  EXPECT_DOUBLE_EQ(clock_.Read(50.0), 1.04);  // 1.03 by the context: held
  EXPECT_DOUBLE_EQ(clock_.Read(70.0), 1.05);  // caught up and moving again
}

TEST_F(ContextClockFollowerTest, IgnoresAReadingThatIsNoNumber) {
  clock_.Observe(1.0, 0.0);
  clock_.Observe(std::numeric_limits<double>::quiet_NaN(), 10.0);
  clock_.Observe(5.0, std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(clock_.Read(10.0), 1.01);
}

TEST_F(ContextClockFollowerTest, StandsStillWhilePausedAndContinuesFromTheContext) {
  clock_.Observe(3.0, 0.0);
  EXPECT_DOUBLE_EQ(clock_.Read(20.0), 3.02);
  clock_.Pause(true);
  EXPECT_DOUBLE_EQ(clock_.Read(2000.0), 3.02);
  // The suspended context stood still too: it resumes where it stopped, a little later on the page.
  clock_.Observe(3.025, 5000.0);
  EXPECT_DOUBLE_EQ(clock_.Read(5010.0), 3.02);
  clock_.Pause(false);
  EXPECT_DOUBLE_EQ(clock_.Read(5010.0), 3.035);
}

}  // namespace
}  // namespace engine
