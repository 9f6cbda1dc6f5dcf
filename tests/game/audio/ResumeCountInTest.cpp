// The resume count-in's times on their own, from exact DSP readings (whole samples at 48 kHz).

#include <gtest/gtest.h>

#include <vector>

#include "game/audio/ResumeCountIn.h"

namespace pivot {
namespace {

constexpr double kRate = 48000;
double Samples(long long count) { return static_cast<double>(count) / kRate; }

// The moments of every click, taken at each millisecond (a whole number of samples) from
// `fromSample` and at the count-in's end.
std::vector<double> ClickTimes(ResumeCountIn countIn, long long fromSample) {
  std::vector<double> times;
  auto take = [&](double now) {
    while (countIn.TakeDueClick(now)) times.push_back(countIn.nextClickDsp - countIn.beatSeconds);
  };
  for (long long sample = fromSample; Samples(sample) < countIn.endDsp; sample += 48) take(Samples(sample));
  take(countIn.endDsp);
  return times;
}

TEST(ResumeCountIn, LastsItsBeatsAndClicksOnTheSongsBeatsLeadingToThePausedPosition) {
  struct Case {
    const char* name;
    int beats;
    float crotchet, multiplier, paused;
    double end, firstClick, secondClick;  // seconds after the start
  };
  const Case cases[] = {
      {"on_a_beat", 2, 0.5f, 1.f, 3.f, 1.0, 0.5, 1.0},
      {"a_quarter_past", 2, 0.5f, 1.f, 3.125f, 1.0, 0.375, 0.875},
      {"before_the_first_beat", 2, 0.5f, 1.f, -0.375f, 1.0, 0.375, 0.875},
      {"twice_the_tempo", 2, 0.5f, 2.f, 3.25f, 0.5, 0.125, 0.375},
      {"three_beats", 3, 0.4f, 1.f, 0.5f, 1.2, 0.3, 0.7},
  };
  const long long startSample = 480000;
  const double start = Samples(startSample);
  for (const Case& c : cases) {
    const ResumeCountIn countIn = ResumeCountIn::Start(start, c.beats, c.crotchet, c.multiplier, c.paused);
    EXPECT_NEAR(countIn.endDsp - start, c.end, 1e-6) << c.name;
    EXPECT_FALSE(countIn.IsOver(countIn.endDsp - Samples(1))) << c.name;
    EXPECT_TRUE(countIn.IsOver(countIn.endDsp)) << c.name;
    const std::vector<double> clicks = ClickTimes(countIn, startSample);
    ASSERT_EQ(clicks.size(), static_cast<size_t>(c.beats)) << c.name << ": one click a beat, none after the end";
    EXPECT_NEAR(clicks[0] - start, c.firstClick, 1e-6) << c.name;
    EXPECT_NEAR(clicks[1] - start, c.secondClick, 1e-6) << c.name;
    for (double click : clicks) {
      EXPECT_GT(click, start) << c.name;
      EXPECT_LE(click, countIn.endDsp + 1e-9) << c.name;
    }
  }
}

TEST(ResumeCountIn, AClickIsTakenOnceAndNotBeforeItsTime) {
  ResumeCountIn countIn = ResumeCountIn::Start(Samples(0), 2, 0.5f, 1.f, 0.f);  // clicks at 0.5 and 1.0
  EXPECT_FALSE(countIn.TakeDueClick(Samples(23999)));
  EXPECT_TRUE(countIn.TakeDueClick(Samples(24000)));
  EXPECT_FALSE(countIn.TakeDueClick(Samples(24000)));
  // A long stall: the second click is due, one per call, and then none is left.
  EXPECT_TRUE(countIn.TakeDueClick(Samples(96000)));
  EXPECT_FALSE(countIn.TakeDueClick(Samples(96000)));
  EXPECT_EQ(countIn.clicksLeft, 0);
}

}  // namespace
}  // namespace pivot
