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

// Callbacks of 256 frames at 48 kHz, each late by its own amount (a busy machine), never early.
constexpr int kRate = 48000;
constexpr int kFrames = 256;
constexpr std::int64_t kStart = 3'000'000'000;  // when frame 0 plays

std::int64_t DueNanos(std::int64_t frame) { return kStart + frame * 1'000'000'000 / kRate; }

void CallBack(DeviceDspClock& clock, int firstBuffer, int count, std::int64_t lateNanos) {
  for (int b = firstBuffer; b < firstBuffer + count; ++b) clock.OnCallback(kFrames, DueNanos(b * kFrames) + lateNanos);
}

// The latest callback ran 1.23 ms late: the clock reads the device's schedule all the same, as the
// earliest callback of the window (on time) has it, not 1.23 ms behind it.
TEST(DeviceDspClock, ReadsTheScheduleOfTheEarliestCallbackNotTheLatest) {
  DeviceDspClock clock(kRate, kFrames);
  const std::int64_t lateness[] = {900'000, 40'000, 2'500'000, 0, 300'000, 1'230'000};
  for (int b = 0; b < 6; ++b) clock.OnCallback(kFrames, DueNanos(b * kFrames) + lateness[b]);
  struct Case {
    std::int64_t atNanos;
    double expectedSeconds;
  };
  const Case cases[] = {
      {DueNanos(5 * kFrames) + 1'230'000, 5.0 * kFrames / kRate + 0.00123},  // at the late callback itself
      {DueNanos(5 * kFrames) + 3'000'000, 5.0 * kFrames / kRate + 0.003},
      {DueNanos(6 * kFrames) + 2'000'000, 6.0 * kFrames / kRate},  // the next callback is overdue: the frames handed over
  };
  for (const Case& c : cases) EXPECT_NEAR(clock.Read(c.atNanos), c.expectedSeconds, 1e-9) << "at " << c.atNanos;
}

// A device that stalled and plays on 20 ms later for good: the schedules from before the stall say
// it should already have asked for more than it did, so they are dropped at once and the clock
// follows the new schedule, never reading past the frames handed over.
TEST(DeviceDspClock, FollowsAScheduleThatMovedLaterAtOnce) {
  DeviceDspClock clock(kRate, kFrames);
  CallBack(clock, 0, 10, 0);
  const double beforeStall = clock.Read(DueNanos(10 * kFrames));
  EXPECT_NEAR(beforeStall, 10.0 * kFrames / kRate, 1e-9) << "waits at the frames handed over";
  CallBack(clock, 10, 3, 20'000'000);
  const std::int64_t now = DueNanos(12 * kFrames) + 21'000'000;
  EXPECT_NEAR(clock.Read(now), 12.0 * kFrames / kRate + 0.001, 1e-9);
  EXPECT_GE(clock.Read(now), beforeStall);
}

// Paused between callbacks after late ones: the pause keeps what the clock showed and the resume
// runs on from there, whatever the schedules from before the pause said.
TEST(DeviceDspClock, ResumesFromWhatItShowedAfterLateCallbacks) {
  DeviceDspClock clock(kRate, kFrames);
  CallBack(clock, 0, 4, 0);
  CallBack(clock, 4, 2, 2'000'000);
  const std::int64_t pauseAt = DueNanos(5 * kFrames) + 2'500'000;
  clock.Pause(pauseAt);
  const double shown = clock.Read(pauseAt);
  EXPECT_NEAR(shown, 5.0 * kFrames / kRate + 0.0025, 1e-9);
  clock.Resume(pauseAt + 9'000'000'000);
  EXPECT_NEAR(clock.Read(pauseAt + 9'000'000'000 + 1'000'000), shown + 0.001, 1e-9);
}

}  // namespace
