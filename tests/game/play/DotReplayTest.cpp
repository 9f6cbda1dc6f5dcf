// The 120-position history of a dot and the slow replay of it after a failure: oldest first,
// one position every tenth of a second, after a pause of one second and before another.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DotTestRig.h"

namespace pivot {
namespace {

using testing_support::DotTestRig;

// Positions stored one by one as (k, 0, 0), k = 1, 2, ..., so each entry tells when it came.
struct ReplayRig {
  ReplayRig() : rig("R") {
    rig.dot->ischosen = false;  // nothing sweeps: only the replay moves the dot
    rig.Frame(0);               // the dots start: the history is allocated
  }
  void Store(int count) {
    for (int k = 1; k <= count; ++k) rig.other->storePosition({static_cast<float>(k), 0, 0});
  }
  // Replays on the dot with its updates switched off, as after a game over, and returns every
  // change of its position as (frame since the replay started, x), plus the frame at which
  // IsReplay cleared (-1: not within maxFrames).
  std::pair<std::vector<std::pair<int, float>>, int> Replay(int maxFrames) {
    rig.dot->SetEnabled(false);
    rig.other->SetEnabled(false);
    rig.other->ReplayFailStep();
    EXPECT_TRUE(rig.other->IsReplay());
    std::vector<std::pair<int, float>> shown;
    float x = rig.other->node().position().x;
    for (int frame = 1; frame <= maxFrames; ++frame) {
      rig.Frame(0);
      float now = rig.other->node().position().x;
      if (now != x) shown.emplace_back(frame, now);
      x = now;
      if (!rig.other->IsReplay()) return {shown, frame};
    }
    return {shown, -1};
  }

  DotTestRig rig;
};

class DotReplayTest : public testing::Test, protected ReplayRig {};

TEST_F(DotReplayTest, StoringFillsTheSlotsInOrderThenWrapsToSlotZero) {
  Store(3);
  EXPECT_EQ(rig.other->m_currentPointer, 2);
  EXPECT_EQ(rig.other->m_storeCounter, 3);
  Store(118);  // 121 in all
  EXPECT_EQ(rig.other->m_storeCounter, 121);
  EXPECT_EQ(rig.other->m_currentPointer, 0);
  EXPECT_EQ((*rig.other->m_lastPositions)[0].x, 118.f);  // the 121st store overwrote the oldest
  EXPECT_EQ((*rig.other->m_lastPositions)[119].x, 117.f);
}

TEST_F(DotReplayTest, ADotWithoutHistoryRecordsNothing) {
  DotTestRig bare("R");
  bare.other->m_isEnableReplay = false;  // a template setting, read when the dot starts
  bare.Frame(0);
  EXPECT_FALSE(bare.other->m_lastPositions);
  bare.other->storePosition({1, 2, 3});
  EXPECT_EQ(bare.other->m_storeCounter, 0);
  EXPECT_EQ(bare.other->m_currentPointer, -1);
}

TEST(DotReplay, PlaysOldestFirstOneEveryTenthOfASecondAfterASecond) {
  struct Case {
    int stored;
    float first, last;  // the x of the first and of the last position shown
    int shown;
  };
  const Case cases[] = {{3, 1, 3, 3}, {120, 1, 120, 120}, {121, 2, 121, 120}, {250, 131, 250, 120}};
  for (const Case& c : cases) {
    ReplayRig fresh;
    fresh.Store(c.stored);
    auto [shown, endFrame] = fresh.Replay(60 + 6 * 130);
    ASSERT_EQ(static_cast<int>(shown.size()), c.shown) << c.stored;
    // At 60 frames per second: the first position one second in, then one every six frames.
    for (int k = 0; k < c.shown; ++k) ASSERT_EQ(shown[static_cast<size_t>(k)].first, 60 + 6 * k) << c.stored;
    EXPECT_EQ(shown.front().second, c.first) << c.stored;
    EXPECT_EQ(shown.back().second, c.last) << c.stored;
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k].second, shown[k - 1].second + 1) << c.stored;
    // The last step's delay, then one more second.
    EXPECT_EQ(endFrame, 60 + 6 * c.shown + 60) << c.stored;
  }
}

TEST_F(DotReplayTest, WithNothingStoredItWaitsOneSecondAndShowsNothing) {
  rig.other->node().SetPosition({5, 5, 0});
  auto [shown, endFrame] = Replay(200);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(endFrame, 60);
  EXPECT_EQ(rig.other->node().position(), (engine::Vec3{5, 5, 0}));
}

TEST_F(DotReplayTest, MovementIsSuspendedWhileTheReplayRuns) {
  Store(2);
  rig.other->ischosen = true;  // even a pivot does not sweep while it replays
  rig.other->ReplayFailStep();
  rig.Frame(0.25f);
  EXPECT_EQ(rig.dot->node().position(), (engine::Vec3{}));
  EXPECT_EQ(rig.dot->m_storeCounter, 0);
}

TEST_F(DotReplayTest, AReplayThatCannotStartIsSkippedInsteadOfWaitingForever) {
  Store(2);
  rig.other->node().SetActive(false);
  rig.other->ReplayFailStep();
  EXPECT_FALSE(rig.other->IsReplay());
}

}  // namespace
}  // namespace pivot
