#include "engine/audio/QueuedFrameLedger.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

class QueuedFrameLedgerTest : public ::testing::Test {
 protected:
  pivot::testing::ScratchFolder scratch_{"frame-ledger"};
  QueuedFrameLedger ledger_{128};
};

TEST_F(QueuedFrameLedgerTest, MixesWholeChunksUpToTheTarget) {
  struct Case { std::int64_t queued; std::int64_t ahead; std::int64_t expected; };
  for (const Case& c : std::vector<Case>{{0, 3072, 3072}, {0, 3000, 3072}, {1000, 3072, 2176},
                                         {3072, 3072, 0}, {4000, 3072, 0}, {0, 0, 0}, {0, 1, 128}}) {
    QueuedFrameLedger ledger(128);
    ledger.Posted(c.queued);
    EXPECT_EQ(ledger.FramesToMix(c.ahead), c.expected) << c.queued << " queued, " << c.ahead << " wanted";
  }
}

TEST_F(QueuedFrameLedgerTest, CountsWhatThePlayerReportsWithinWhatWasPosted) {
  ledger_.Posted(1024);
  ledger_.OnPlayedReport(256);
  EXPECT_EQ(ledger_.played(), 256);
  EXPECT_EQ(ledger_.queued(), 768);
  ledger_.OnPlayedReport(128);  // a report out of order
  EXPECT_EQ(ledger_.played(), 256);
  ledger_.OnPlayedReport(5000);  // more than was ever posted
  EXPECT_EQ(ledger_.played(), 1024);
  EXPECT_EQ(ledger_.queued(), 0);
}

// A frame loop of 60 frames a second at 48 kHz, with one frame that comes 100 ms late: the feed
// keeps its target queued, the starved player counts only what it took, nothing is mixed twice.
TEST_F(QueuedFrameLedgerTest, RefillsAfterASlowFrameStarvedThePlayer) {
  const std::int64_t ahead = 3072;
  std::int64_t playerClock = 0;  // frames of real time the player has rendered (some silent)
  std::int64_t mixed = 0;
  for (int frame = 0; frame < 120; ++frame) {
    const std::int64_t elapsed = frame == 60 ? 4800 : 800;
    playerClock += elapsed;
    ledger_.OnPlayedReport(std::min(playerClock, ledger_.posted()));
    playerClock = std::min(playerClock, ledger_.posted());  // a dry player waits for frames
    const std::int64_t toMix = ledger_.FramesToMix(ahead);
    EXPECT_EQ(toMix % 128, 0);
    ledger_.Posted(toMix);
    mixed += toMix;
    EXPECT_GE(ledger_.queued(), ahead) << "frame " << frame;
    EXPECT_LT(ledger_.queued(), ahead + 128) << "frame " << frame;
  }
  EXPECT_EQ(mixed, ledger_.posted());
  EXPECT_EQ(ledger_.played() + ledger_.queued(), mixed);
}

TEST_F(QueuedFrameLedgerTest, AChunkBelowOneIsOne) {
  QueuedFrameLedger ledger(0);
  EXPECT_EQ(ledger.chunkFrames(), 1);
  EXPECT_EQ(ledger.FramesToMix(5), 5);
}

}  // namespace
}  // namespace engine
