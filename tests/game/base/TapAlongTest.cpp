/*
 * Drives TapAlong with made-up clock times, so no sound or waiting is involved. Start fixes the
 * click times, TakeClickDueBy hands them out, AddTap turns presses into offsets from a click, and
 * Result makes a calibration of those offsets once the run is over. Clock times are in seconds,
 * offsets in milliseconds.
 */
#include "game/base/TapAlong.h"

#include <gtest/gtest.h>

#include <vector>

using pivot::TapAlong;

namespace {
constexpr double kStart = 2.0;
constexpr double kBeat = TapAlong::kBeatSeconds;
}  // namespace

TEST(TapAlong, ClicksComeOneABeatFromABeatAfterTheStartUpToTheLast) {
  TapAlong run = TapAlong::Start(kStart);
  EXPECT_DOUBLE_EQ(run.FirstClickDsp(), kStart + kBeat);
  EXPECT_FALSE(run.TakeClickDueBy(kStart + kBeat - 1e-6));
  // One call gives at most one click even when many are due, so the loop drains them until it gets
  // an empty optional.
  std::vector<double> clicks;
  while (std::optional<double> click = run.TakeClickDueBy(1e9)) clicks.push_back(*click);
  ASSERT_EQ(clicks.size(), static_cast<std::size_t>(TapAlong::kClicks));
  for (std::size_t i = 0; i < clicks.size(); ++i) EXPECT_DOUBLE_EQ(clicks[i], kStart + kBeat * (1.0 + i));
}

TEST(TapAlong, EachTapIsItsPressMinusTheNearestClickInMilliseconds) {
  struct Case {
    double pressDsp;
    double offsetMs;
  };
  const Case cases[] = {
      {kStart + kBeat + 0.040, 40},          // late on the first click
      {kStart + 3 * kBeat - 0.025, -25},     // early on the third
      {kStart + 0.5 * kBeat, -kBeat * 500},  // before the first click: measured from it
      {kStart + 5 * kBeat + 0.29, 290},      // just under half a beat late
  };
  for (const Case& c : cases) {
    TapAlong run = TapAlong::Start(kStart);
    run.AddTap(c.pressDsp);
    ASSERT_EQ(run.TapsTaken(), 1);
    EXPECT_NEAR(run.OffsetsMs()[0], c.offsetMs, 1e-6) << c.pressDsp;
  }
}

TEST(TapAlong, TheRunEndsAfterTheTapsWantedOrHalfABeatAfterTheLastClick) {
  TapAlong full = TapAlong::Start(kStart);
  for (int k = 0; k < TapAlong::kTapsWanted + 3; ++k) full.AddTap(full.FirstClickDsp() + k * kBeat + 0.010);
  EXPECT_EQ(full.TapsTaken(), TapAlong::kTapsWanted);
  // Time 0 lies before the start, so the number of taps alone ends the run; the three extra taps
  // were dropped.
  EXPECT_TRUE(full.IsOver(0));
  EXPECT_FALSE(full.TakeClickDueBy(1e9));  // no more clicks once enough taps are in
  ASSERT_TRUE(full.Result().accepted());
  EXPECT_NEAR(*full.Result().offsetMs(), 10, 1e-6);

  TapAlong idle = TapAlong::Start(kStart);
  // The last click comes kClicks - 1 beats after the first, and half a beat more makes kClicks -
  // 0.5.
  const double end = idle.FirstClickDsp() + (TapAlong::kClicks - 0.5) * kBeat;
  EXPECT_FALSE(idle.IsOver(end - 1e-6));
  EXPECT_TRUE(idle.IsOver(end));
  idle.AddTap(end + 0.01);
  EXPECT_EQ(idle.TapsTaken(), 0);
  EXPECT_FALSE(idle.Result().accepted());
}
