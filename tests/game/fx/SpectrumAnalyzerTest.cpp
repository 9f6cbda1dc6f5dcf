/*
 * Feeds synthetic sine clips of known pitch and level to the spectrum analyzer and checks which
 * bin or bar responds and how strongly. The tests follow the analyzer's own path: a bar position
 * selects a bin, Analyze fills the spectrum for the window ending at a given time, BarFrame picks
 * the bars' bins from it, and RecordSong collects such frames over a whole clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "game/fx/SpectrumTemplate.h"

using namespace pivot;

namespace {

// A steady sine of `seconds` at `hz`, in `channels` equal channels.
std::shared_ptr<engine::AudioClip> Sine(double hz, float amplitude, int sampleRate, double seconds, int channels = 1) {
  // Truncates to whole frames, so a clip can be a fraction of a sample shorter than asked.
  const auto frames = static_cast<size_t>(seconds * sampleRate);
  std::vector<float> samples;
  samples.reserve(frames * static_cast<size_t>(channels));
  for (size_t n = 0; n < frames; ++n) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / sampleRate));
    for (int c = 0; c < channels; ++c) samples.push_back(v);
  }
  return engine::AudioClip::Create("sine", channels, sampleRate, std::move(samples));
}

// The first index wins a tie, and an empty vector gives 0.
size_t Loudest(const std::vector<float>& values) {
  return static_cast<size_t>(std::max_element(values.begin(), values.end()) - values.begin());
}

}  // namespace

TEST(SpectrumAnalyzer, BarPositionsMapToBinsRoundingHalvesToEvenAndStayInTheSpectrum) {
  struct Case {
    float x;
    int bin;
  } cases[] = {
      {0.f, 20},        {18.f, 620},     {0.54f, 38},     // x / 18 * 600 + 20
      {0.015f, 20},     {0.045f, 22},                     // 20.5 and 21.5: halves go to the even bin
      {-5.f, 0},        {1000.f, 1023},  {NAN, 0},        // never outside the 1024 entries
  };
  for (const Case& c : cases) EXPECT_EQ(SpectrumAnalyzer::BinForBar(c.x), c.bin) << "x = " << c.x;
}

TEST(SpectrumAnalyzer, ASineOnABarsBinLandsInThatBar) {
  const SpectrumLayout layout;
  const std::vector<int> bins = BarBins(layout);
  SpectrumAnalyzer analyzer;
  for (int rate : {44100, 48000}) {
    for (size_t bar : {size_t{0}, size_t{5}, size_t{31}}) {
      // A tone exactly on the bin's centre frequency keeps its energy in the window's main lobe,
      // which is why the other bars can be held below 1e-4.
      const double hz = SpectrumAnalyzer::BinFrequency(bins[bar], rate);
      auto clip = Sine(hz, 0.5f, rate, 0.5, 2);
      // The half-second clip has well over a full window before 0.25 s, so no silence lowers the
      // level. Its two equal channels must read like one, not add up.
      analyzer.Analyze(*clip, 0.25);
      const std::vector<float> frame = analyzer.BarFrame(bins);
      ASSERT_EQ(frame.size(), bins.size());
      EXPECT_EQ(Loudest(frame), bar) << hz << " Hz at " << rate << " Hz";
      // Half the amplitude times half the window's mean; the next bar is far outside the main lobe.
      EXPECT_NEAR(frame[bar], 0.5f * 0.35875f / 2.f, 0.002f);
      for (size_t other = 0; other < frame.size(); ++other)
        if (other != bar) {
          EXPECT_LT(frame[other], 1e-4f) << "bar " << other;
        }
    }
  }
}

TEST(SpectrumAnalyzer, TheWindowEndsAtThePositionWithSilenceBeforeTheSong) {
  auto clip = Sine(1000, 0.5f, 44100, 1.0);
  SpectrumAnalyzer analyzer;
  // 1000 * 2048 / 44100 is about 46.4, so bin 46 is the nearest to the tone.
  const size_t bin = static_cast<size_t>(std::lround(1000.0 * SpectrumAnalyzer::kWindowSize / 44100));
  // Kept as a plain number, since the analyzer is used again below for other positions.
  const float full = analyzer.Analyze(*clip, 0.5)[bin];
  EXPECT_EQ(Loudest(analyzer.spectrum()), bin);
  // The window lies wholly before the song and holds only zeros, hence the exact comparison.
  EXPECT_EQ(analyzer.Analyze(*clip, 0.0)[bin], 0.f);  // nothing played yet
  // Half a window in: the window's taper weighs the played half less than a full window.
  const float half = analyzer.Analyze(*clip, 1024.0 / 44100)[bin];
  EXPECT_GT(half, 0.1f * full);
  EXPECT_LT(half, 0.9f * full);
  EXPECT_EQ(analyzer.Analyze(*clip, 5.0)[bin], 0.f);  // long after the end
}

TEST(SpectrumAnalyzer, ARecordingHasOneFramePerThirtiethOfASecondWithAValuePerBar) {
  SpectrumAnalyzer analyzer;
  const std::vector<int> bins = BarBins(SpectrumLayout{});
  struct Case {
    double seconds;
    size_t frames;
  } cases[] = {{1.0, 30}, {0.05, 1}, {0.02, 0}, {2.5, 75}};
  for (const Case& c : cases) {
    auto clip = Sine(440, 0.5f, 44100, c.seconds);
    const SpectrumData recording = analyzer.RecordSong(*clip, bins);
    EXPECT_EQ(recording.data.size(), c.frames) << c.seconds << " s";
    for (const auto& frame : recording.data) EXPECT_EQ(frame.size(), bins.size());
    // Holds even for the recording without frames, so the space is reserved up front rather than
    // grown on demand.
    EXPECT_GE(recording.data.capacity(), static_cast<size_t>(SpectrumData::INITIAL_CAPACITY));
  }
}
