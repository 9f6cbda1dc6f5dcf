/*
 * Advances a HeadlessAudioOutput by given frame times and checks its sample clock together with
 * the audio it mixes. Each Advance turns dt into whole samples, carries the fraction over, runs
 * the mixer for that many frames and keeps the result as lastMix. The clock and the voices
 * therefore move together, and pausing or an unusable dt must hold the clock still. Default
 * settings, their fallbacks and the device name are covered as well.
 */
#include "engine/platform/headless/HeadlessAudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

// expectedSamples is the exact total after all frames, not a sum of rounded ones. At 48000 Hz and
// 144 fps, dropping the third of a sample each frame would give 144 * 333 = 47952 instead of
// 48000.
struct ClockCase {
  const char* label;
  int rate;
  float dt;
  int frames;
  std::int64_t expectedSamples;
};

class DspClock : public testing::TestWithParam<ClockCase> {};

TEST_P(DspClock, CountsWholeSamplesWithoutDrift) {
  const ClockCase& c = GetParam();
  HeadlessAudioOutput output(c.rate);
  // Usually not whole: 333 1/3 samples per frame must show up as 333 or 334, which the bound of
  // one sample below allows.
  const double perFrame = static_cast<double>(c.dt) * c.rate;
  std::int64_t before = 0;
  for (int i = 0; i < c.frames; ++i) {
    output.Advance(c.dt);
    const std::int64_t added = output.samplesPlayed() - before;
    // Each frame adds dt * rate samples, give or take the carried fraction.
    ASSERT_LE(std::abs(static_cast<double>(added) - perFrame), 1.0) << "frame " << i;
    // Two floats per sample, left and right; a frame that adds no samples must leave an empty mix.
    ASSERT_EQ(output.lastMix().size(), static_cast<size_t>(added) * 2);
    before = output.samplesPlayed();
  }
  EXPECT_EQ(output.samplesPlayed(), c.expectedSamples);
  EXPECT_EQ(output.framesMixed(), c.expectedSamples);
  EXPECT_DOUBLE_EQ(output.dspTime(), static_cast<double>(c.expectedSamples) / c.rate);
}

INSTANTIATE_TEST_SUITE_P(
    RatesAndFrameTimes, DspClock,
    testing::Values(ClockCase{"at48kHz60fps", 48000, 1.0f / 60, 60, 48000},         // 800 per frame
                    ClockCase{"at44kHz60fps", 44100, 1.0f / 60, 60, 44100},         // 735 per frame
                    ClockCase{"at48kHz144fps", 48000, 1.0f / 144, 144, 48000},      // 333 1/3 per frame
                    ClockCase{"at44kHz144fps", 44100, 1.0f / 144, 1440, 441000},    // 306 1/4 per frame
                    ClockCase{"at48kHz100fps", 48000, 0.01f, 100, 48000},           // 0.01f is a hair under 0.01
                    ClockCase{"at22kHz30fps", 22050, 1.0f / 30, 3000, 2205000},     // 735 per frame for 100 s
                    ClockCase{"tenMinutes", 48000, 1.0f / 60, 36000, 28800000},     // at 60 fps
                    ClockCase{"at96kHz90fps", 96000, 1.0f / 90, 900, 960000},       // 1066 2/3 per frame
                    ClockCase{"zeroDt", 8000, 0.0f, 10, 0}),
    [](const testing::TestParamInfo<ClockCase>& param) { return param.param.label; });

TEST(HeadlessAudioOutput, DefaultsAndReportedFormat) {
  HeadlessAudioOutput output;
  EXPECT_EQ(output.sampleRate(), 48000);
  EXPECT_EQ(output.bufferLength(), 256);
  EXPECT_EQ(output.mixer().outputRate(), 48000);
  EXPECT_EQ(output.samplesPlayed(), 0);
  EXPECT_EQ(output.dspTime(), 0.0);
}

TEST(HeadlessAudioOutput, UnusableSettingsFallBackToTheDefaultsWithAWarning) {
  LogCapture log;
  // Both arguments are unusable, and each gives its own warning.
  HeadlessAudioOutput output(0, -4);
  EXPECT_EQ(output.sampleRate(), 48000);
  EXPECT_EQ(output.bufferLength(), 256);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST(HeadlessAudioOutput, TheClockNeverRunsBackwards) {
  HeadlessAudioOutput output(44100);
  LogCapture log;
  double last = output.dspTime();
  // A dt of 0 is valid and stays silent, whereas even -1e-9 counts as negative and warns. Valid
  // steps stand between the bad ones, so the clock must also keep working after a refusal.
  for (float dt : {0.016f, 0.0f, -0.5f, 0.033f, std::nanf(""), 0.001f, -1e-9f, 0.25f}) {
    output.Advance(dt);
    EXPECT_GE(output.dspTime(), last) << "after dt " << dt;
    last = output.dspTime();
  }
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);  // the two negative frames and the NaN
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the audio clock only moves forwards"));
}

TEST(HeadlessAudioOutput, PauseStopsTheClockAndTheVoices) {
  HeadlessAudioOutput output(1000);
  const VoiceId voice = output.mixer().Play(test::MakeRampClip(1000, 1000));
  output.Advance(0.1f);
  ASSERT_EQ(output.samplesPlayed(), 100);
  output.Pause(true);
  // Half a second of paused frames adds nothing: the mix is empty rather than filled with zeros,
  // and the voice keeps its position at 100.
  for (int i = 0; i < 5; ++i) output.Advance(0.1f);
  EXPECT_EQ(output.samplesPlayed(), 100);
  EXPECT_TRUE(output.lastMix().empty());
  EXPECT_DOUBLE_EQ(*output.mixer().Position(voice), 100.0);
  output.Pause(false);
  output.Advance(0.1f);
  EXPECT_EQ(output.samplesPlayed(), 200);
  EXPECT_FLOAT_EQ(output.lastMix()[0], 101 / 1024.0f);  // carries on where it stopped
}

TEST(HeadlessAudioOutput, TheFrameMixHoldsThePlayingVoices) {
  HeadlessAudioOutput output(1000);
  output.mixer().Play(test::MakeClip({0.5f, -0.5f, 0.25f}, 1, 1000), {.volume = 0.5f});
  // 0.004 s at 1000 Hz is four frames, one more than the clip has, so the mix ends with a silent
  // pair after the three halved samples.
  output.Advance(0.004f);
  EXPECT_EQ(output.lastMix(), (std::vector<float>{0.25f, 0.25f, -0.25f, -0.25f, 0.125f, 0.125f, 0, 0}));
}

// The name settings per device are kept under: "headless" unless renamed.
TEST(HeadlessAudioOutput, NamesItsDeviceHeadlessUnlessRenamed) {
  HeadlessAudioOutput output;
  EXPECT_EQ(output.deviceName(), "headless");
  output.SetDeviceName("pulse:Speakers");
  // Reading through the base class checks that code knowing only AudioOutput sees the new name
  // too.
  const AudioOutput& seen = output;
  EXPECT_EQ(seen.deviceName(), "pulse:Speakers");
}

}  // namespace
}  // namespace engine
