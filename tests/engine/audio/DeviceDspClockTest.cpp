// The DSP clock of a device fed in callbacks, given exact callback times.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/DeviceDspClock.h"

using namespace engine;

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;

TEST(DeviceDspClock, CountsFramesExactlyAndInterpolatesUpToOneBufferNeverBackwards) {
  DeviceDspClock clock(48000, 480);  // 10 ms buffers
  std::int64_t now = 0;
  EXPECT_EQ(clock.Read(now), 0) << "nothing played before the first callback";
  double previous = 0;
  for (int callback = 1; callback <= 5; ++callback) {
    clock.OnCallback(480, now);
    EXPECT_EQ(clock.samples(), callback * 480);
    for (int step = 0; step < 4; ++step) {  // 12 ms between callbacks: the clock waits at the cap
      const double read = clock.Read(now);
      EXPECT_GE(read, previous);
      EXPECT_LE(read, clock.samples() / 48000.0 + 1e-12);
      previous = read;
      now += 3 * kMillisecond;
    }
  }
  EXPECT_NEAR(previous, 4 * 0.010 + 0.009, 1e-9);
}

TEST(DeviceDspClock, AnEarlyCallbackDoesNotPullTheClockBack) {
  DeviceDspClock clock(48000, 480);
  clock.OnCallback(480, 0);
  clock.OnCallback(480, 10 * kMillisecond);
  const double late = clock.Read(19 * kMillisecond);  // 0.019 s
  clock.OnCallback(480, 19 * kMillisecond + 1);      // its buffer starts at 0.020 s
  EXPECT_GE(clock.Read(19 * kMillisecond + 2), late);
  EXPECT_NEAR(clock.Read(19 * kMillisecond + 2), 0.020, 1e-6);
}

TEST(DeviceDspClock, StandsStillWhilePausedAndResumesWithoutAJump) {
  DeviceDspClock clock(48000, 480);
  clock.OnCallback(480, 0);
  clock.OnCallback(480, 10 * kMillisecond);
  clock.Pause(14 * kMillisecond);
  const double paused = clock.Read(14 * kMillisecond);
  EXPECT_NEAR(paused, 0.014, 1e-9);
  EXPECT_EQ(clock.Read(5'000 * kMillisecond), paused);
  clock.Resume(5'000 * kMillisecond);
  EXPECT_NEAR(clock.Read(5'000 * kMillisecond), paused, 1e-9);
  EXPECT_NEAR(clock.Read(5'003 * kMillisecond), 0.017, 1e-9) << "and runs on from there";
}

}  // namespace
