// The music clock's arithmetic on its own: song positions from exact DSP readings (whole samples
// at 48 kHz), beat and bar numbering, and the sweep reference a landed switch moves. Results are
// compared bit for bit.

#include <gtest/gtest.h>

#include <string>

#include "game/audio/BeatClock.h"

namespace pivot {
namespace {

constexpr double kRate = 48000;
double Samples(long long count) { return static_cast<double>(count) / kRate; }

TEST(BeatClock, TheCrotchetIsSixtySecondsOverTheTempo) {
  struct Case {
    int bpm;
    float crotchet;
  };
  for (const Case& c : {Case{120, 0.5f}, Case{150, 0.4f}, Case{60, 1.f}, Case{90, 0.6666667f}, Case{240, 0.25f}})
    EXPECT_EQ(BeatClock::CrotchetFor(c.bpm), c.crotchet) << c.bpm << " bpm";
}

TEST(BeatClock, ANewSongRestartsTheBeatAndBarTimesAndKeepsTheCounts) {
  BeatClock clock;
  clock.nextbeattime = 3.5f;
  clock.nextbartime = 4.f;
  clock.beatCount = 7;
  clock.barCount = 1;
  clock.SetSong(150, 0.25f);
  EXPECT_EQ(clock.crotchet, 0.4f);
  EXPECT_EQ(clock.offset, 0.25f);
  EXPECT_EQ(clock.nextbeattime, 0.f);
  EXPECT_EQ(clock.nextbartime, 0.f);
  EXPECT_EQ(clock.beatCount, 7);
  EXPECT_EQ(clock.barCount, 1);
}

TEST(BeatClock, ThePositionIsTheScaledDspTimeSinceTheStartLessCalibrationAndOffset) {
  struct Case {
    const char* what;
    double start, now;
    float multiplier, calibration, offset;
    float position;
  };
  const Case cases[] = {
      {"half a second after a start at 0", 0, Samples(24000), 1, 0, 0, 0.5f},
      {"measured from the start reference", Samples(48000), Samples(72000), 1, 0, 0, 0.5f},
      {"a faster song runs the position faster", Samples(48000), Samples(72000), 1.5f, 0, 0, 0.75f},
      {"a slower one slower", 0, Samples(96000), 0.5f, 0, 0, 1.f},
      {"the offset holds the position back", 0, 0, 1, 0, 0.25f, -0.25f},
      {"so does the calibration", 0, Samples(48000), 1, 0.125f, 0, 0.875f},
      {"both", Samples(4800), Samples(4800 + 96000), 1, 0.125f, 0.25f, 1.625f},
      {"before the start it counts back", Samples(48000), 0, 1, 0, 0, -1.f},
  };
  for (const Case& c : cases) {
    BeatClock clock;
    clock.dspMusicTime = c.start;
    clock.calibrationTime = c.calibration;
    clock.offset = c.offset;
    EXPECT_EQ(clock.PositionAt(c.now, c.multiplier), c.position) << c.what;
  }
}

// Deep into a session the DSP reading is large: single precision there only has steps of about
// 8 ms, so the difference must be taken before narrowing.
TEST(BeatClock, TheDspDifferenceIsTakenInDoubleBeforeItIsNarrowed) {
  BeatClock clock;
  clock.dspMusicTime = Samples(48000LL * 100000 + 1);
  const double now = Samples(48000LL * 100000 + 36000);
  const float position = clock.PositionAt(now, 1.f);
  EXPECT_EQ(position, static_cast<float>(now - clock.dspMusicTime));
  EXPECT_NEAR(position, 35999.0 / kRate, 1e-6);
  EXPECT_NE(position, static_cast<float>(now) - static_cast<float>(clock.dspMusicTime))
      << "narrowed first, the sample of difference would be lost";
}

TEST(BeatClock, AMoveSetsThePositionAndHowFarItMoved) {
  BeatClock clock;
  clock.MoveTo(Samples(24000), 1.f);
  EXPECT_EQ(clock.songPosition, 0.5f);
  EXPECT_EQ(clock.deltasongpos, 0.5f);
  clock.MoveTo(Samples(36000), 1.f);
  EXPECT_EQ(clock.songPosition, 0.75f);
  EXPECT_EQ(clock.deltasongpos, 0.25f);
  clock.MoveTo(Samples(12000), 2.f);  // a new tempo: the same reading counts twice as far
  EXPECT_EQ(clock.songPosition, 0.5f);
  EXPECT_EQ(clock.deltasongpos, -0.25f);
}

// One beat per move at most, each moving the beat time on by exactly one crotchet: a long frame
// leaves the beats it spanned to the following moves.
TEST(BeatClock, BeatsAreCountedOneAtATimeAsThePositionPassesTheirTimes) {
  struct Step {
    long long samples;  // the DSP reading; the song position at multiplier 1
    bool counted;
    int beatCount;
    float nextbeattime;
  };
  const Step steps[] = {
      {0, false, 0, 0.f},          // not past 0 yet: strictly later
      {480, true, 1, 0.5f},        // 0.01 s
      {24000, false, 1, 0.5f},     // exactly on the beat time is not past it
      {24480, true, 2, 1.f},       // 0.51 s
      {96000, true, 3, 1.5f},      // 2 s in one frame: one beat ...
      {96000, true, 4, 2.f},       // ... and the next one at the following move
      {96000, false, 4, 2.f},      // beat 5 waits for the position to pass 2 s
      {96001, true, 5, 2.5f},
  };
  BeatClock clock;
  clock.SetSong(120, 0);
  for (const Step& s : steps) {
    clock.MoveTo(Samples(s.samples), 1.f);
    const std::string what = "at sample " + std::to_string(s.samples);
    EXPECT_EQ(clock.CountBeatIfDue(), s.counted) << what;
    EXPECT_EQ(clock.beatCount, s.beatCount) << what;
    EXPECT_EQ(clock.nextbeattime, s.nextbeattime) << what;
  }
}

TEST(BeatClock, ABarIsDueAsThePositionPassesItsTimeAndCountingItMovesEightCrotchetsOn) {
  BeatClock clock;
  clock.SetSong(120, 0);
  clock.MoveTo(0, 1.f);
  EXPECT_FALSE(clock.BarIsDue());
  clock.MoveTo(Samples(1), 1.f);
  ASSERT_TRUE(clock.BarIsDue());
  EXPECT_EQ(clock.barCount, 0) << "announced before it is counted";
  clock.CountBar();
  EXPECT_EQ(clock.barCount, 1);
  EXPECT_EQ(clock.nextbartime, 4.f);  // 8 crotchets of 0.5 s
  EXPECT_FALSE(clock.BarIsDue());
  clock.MoveTo(Samples(4 * 48000), 1.f);
  EXPECT_FALSE(clock.BarIsDue()) << "exactly on the bar time is not past it";
  clock.MoveTo(Samples(4 * 48000 + 1), 1.f);
  EXPECT_TRUE(clock.BarIsDue());
}

// The sweep reference moves to the moment the sweep reached the landing angle exactly: a straight
// step takes one crotchet, a left turn half of one and a right turn one and a half, each divided
// by the game speed in force; the hit itself is taken at the song position, early or late.
TEST(BeatClock, ALandedSwitchTakesTheHitAndMovesTheSweepReferenceToTheIdealBeat) {
  struct Case {
    const char* what;
    float position, lastHit, halfTurns, speed;
    float expectedLastHit;
  };
  const Case cases[] = {
      {"straight, early", 0.45f, 0, 1, 1, 0.5f},
      {"left turn, late", 0.8f, 0.5f, 0.5f, 1, 0.75f},
      {"right turn", 1.4f, 0.75f, 1.5f, 1, 1.5f},
      {"straight at half speed", 1.1f, 0, 1, 0.5f, 1.f},
      {"right turn at double speed", 0.4f, 0, 1.5f, 2, 0.375f},
  };
  for (const Case& c : cases) {
    BeatClock clock;
    clock.crotchet = 0.5f;
    clock.songPosition = c.position;
    clock.lastHitPosition = c.lastHit;
    clock.RecordHit(c.halfTurns, c.speed);
    EXPECT_EQ(clock.ActualLastHit, c.position) << c.what;
    EXPECT_EQ(clock.lastHitPosition, c.expectedLastHit) << c.what;
    EXPECT_EQ(clock.songPosition, c.position) << c.what << ": the position is not touched";
  }
}

// With a crotchet and angles that are not round in binary, the reference comes out exactly as the
// dots' sweep arithmetic has always had it: crotchet times the swept half-turns, over the speed.
TEST(BeatClock, ALandedSwitchMovesTheReferenceBitForBitAsTheSweepArithmeticDoes) {
  constexpr float PI = 3.1415927f, h = 1.5707964f;  // the dots' half and quarter turns
  struct Case {
    int bpm;
    float lastAngle, nextAngle, speed, lastHit;
  };
  const Case cases[] = {{130, h, 2 * h, 1.f, 0.f},         {97, 3 * h, 5 * h, 0.75f, 1.3f},
                        {173, 41 * h, 42 * h, 1.25f, 61.7f}, {61, -7 * h, -5 * h, 3.f, 5.9f}};
  for (const Case& c : cases) {
    BeatClock clock;
    clock.crotchet = BeatClock::CrotchetFor(c.bpm);
    clock.lastHitPosition = c.lastHit;
    clock.RecordHit((c.nextAngle - c.lastAngle) / PI, c.speed);
    float expected = c.lastHit;
    expected += clock.crotchet * ((c.nextAngle - c.lastAngle) / PI) / c.speed;
    EXPECT_EQ(clock.lastHitPosition, expected) << c.bpm << " bpm";
  }
}

}  // namespace
}  // namespace pivot
