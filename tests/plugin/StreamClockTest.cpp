// The plug-in's stream clock, fed callback times directly: which stream frame plays when.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugin/StreamClock.h"

namespace {

constexpr int kRate = 48000;
constexpr uint64_t kBuffer = 256;
constexpr int64_t kStart = 5'000'000'000;  // steady-clock time of stream frame 0

int64_t dueNanos(uint64_t frame) { return kStart + static_cast<int64_t>(frame) * 1'000'000'000 / kRate; }

// Callbacks for buffers [first, first + count), each `lateNanos` after its due time.
void callBack(fmodex::StreamClock& clock, uint64_t firstBuffer, uint64_t count, int64_t lateNanos) {
  for (uint64_t b = firstBuffer; b < firstBuffer + count; ++b) clock.onCallback(b * kBuffer, dueNanos(b * kBuffer) + lateNanos);
}

TEST(FMODExStreamClock, KnowsNothingBeforeTheFirstCallback) {
  const fmodex::StreamClock clock(kRate);
  EXPECT_FALSE(clock.frameAt(kStart).has_value());
}

// Callbacks run late, by a different amount each time, never early: the earliest one is the schedule.
TEST(FMODExStreamClock, TakesTheEarliestCallbackAsTheSchedule) {
  fmodex::StreamClock clock(kRate);
  const int64_t lateness[] = {900'000, 40'000, 2'500'000, 0, 300'000, 1'200'000};
  for (uint64_t b = 0; b < 6; ++b) clock.onCallback(b * kBuffer, dueNanos(b * kBuffer) + lateness[b]);
  EXPECT_NEAR(*clock.frameAt(dueNanos(1000)), 1000.0, 1e-3);
  EXPECT_NEAR(*clock.frameAt(kStart + 1'000'000), 48.0, 1e-3);
}

// A stream whose callbacks fall behind for good (the device stalled) is followed once the callbacks
// from before the stall have left the window; until then the old schedule stands.
TEST(FMODExStreamClock, FollowsAScheduleThatMovedOnceTheOldCallbacksAreForgotten) {
  fmodex::StreamClock clock(kRate);
  callBack(clock, 0, 100, 0);
  callBack(clock, 100, 10, 3'000'000);
  EXPECT_NEAR(*clock.frameAt(dueNanos(110 * kBuffer)), 110.0 * kBuffer, 1e-3);
  callBack(clock, 110, 64, 3'000'000);
  EXPECT_NEAR(*clock.frameAt(dueNanos(174 * kBuffer) + 3'000'000), 174.0 * kBuffer, 1e-3);
}

TEST(FMODExStreamClock, StaysExactAfterHoursOfStream) {
  fmodex::StreamClock clock(kRate);
  const uint64_t tenHours = static_cast<uint64_t>(kRate) * 3600 * 10 / kBuffer;
  callBack(clock, tenHours, 4, 0);
  EXPECT_NEAR(*clock.frameAt(dueNanos(tenHours * kBuffer) + 2'000'000), tenHours * kBuffer + 96.0, 0.01);
}

}  // namespace
