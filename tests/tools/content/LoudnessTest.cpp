#include "tools/content/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pivot::content {
namespace {

constexpr int kRate = 44100;

// `seconds` of a sine of `amplitude` on `channels`, with a full-scale click every half second when
// `clicks` (peaks far above the rest, which the gain alone would push over the ceiling).
std::vector<float> TestSignal(double amplitude, bool clicks, int channels, double seconds = 6.0) {
  const size_t frames = static_cast<size_t>(seconds * kRate);
  std::vector<float> samples(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f) {
    double v = amplitude * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(f) / kRate);
    if (clicks && f % (kRate / 2) < 40) v = (f % 2 ? 1.0 : -1.0);
    for (int c = 0; c < channels; ++c) samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(v);
  }
  return samples;
}

TEST(Loudness, NormaliseBringsTestSignalsToTheTargetUnderTheCeiling) {
  struct Case {
    const char* name;
    double amplitude;
    bool clicks;
    int channels;
  };
  const Case cases[] = {
      {"a quiet stereo sine", 0.02, false, 2}, {"a loud stereo sine", 0.9, false, 2},
      {"a quiet sine with full-scale clicks", 0.05, true, 2}, {"a mono sine", 0.1, false, 1},
      {"a loud sine with clicks, mono", 0.5, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> samples = TestSignal(c.amplitude, c.clicks, c.channels);
    std::string error;
    auto result = NormaliseLoudness(samples, c.channels, kRate, LoudnessTarget{}, &error);
    ASSERT_TRUE(result) << error;
    // Measured again from the samples, not taken on trust.
    auto measure = MeasureLoudness(samples, c.channels, kRate, &error);
    ASSERT_TRUE(measure) << error;
    EXPECT_NEAR(measure->integratedLufs, -16.0, 0.5);
    EXPECT_LE(measure->truePeakDbtp, -1.0);
    EXPECT_NEAR(result->integratedLufs, measure->integratedLufs, 1e-9);
  }
}

TEST(Loudness, MeasuresAFullScaleSineAtItsKnownLevel) {
  // A 997 Hz-like tone at full scale on both channels reads about -0.7 LUFS with the K filter
  // (a 1 kHz sine at 0 dBFS on one channel reads -3.01 LUFS).
  std::vector<float> mono(static_cast<size_t>(5 * kRate));
  for (size_t f = 0; f < mono.size(); ++f) mono[f] = static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * f / kRate));
  std::vector<float> left(mono.size() * 2, 0.f);
  for (size_t f = 0; f < mono.size(); ++f) left[2 * f] = mono[f];
  std::string error;
  auto measure = MeasureLoudness(left, 2, kRate, &error);
  ASSERT_TRUE(measure) << error;
  EXPECT_NEAR(measure->integratedLufs, -3.01, 0.1);
  EXPECT_NEAR(measure->truePeakDbtp, 0.0, 0.1);
}

TEST(Loudness, SilenceHasNoLoudnessAndSaysSo) {
  std::vector<float> silence(2 * kRate, 0.f);
  std::string error;
  EXPECT_FALSE(NormaliseLoudness(silence, 2, kRate, LoudnessTarget{}, &error));
  EXPECT_NE(error.find("silent"), std::string::npos) << error;
}

}  // namespace
}  // namespace pivot::content
