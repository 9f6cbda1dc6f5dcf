#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "tests/game/fx/SpectrumTestRig.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using pivot::testing_support::SpectrumTestRig;

namespace {

std::filesystem::path TestSong() {
  std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  if (const char* data = std::getenv("PIVOT_TEST_DATA")) root = std::filesystem::path(data).parent_path().parent_path();
  return root / "tools" / "spectrum_recorder" / "test_song.mp3";
}

engine::AudioClipPtr Decode(const std::filesystem::path& file) {
  std::string error;
  auto bytes = engine::Files::ReadAllBytes(file, &error);
  EXPECT_TRUE(bytes) << error;
  if (!bytes) return nullptr;
  auto clip = engine::DecodeAudioClip(*bytes, file.string(), &error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

engine::AudioClipPtr Sine(double hz, double seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * 44100));
  for (size_t n = 0; n < samples.size(); ++n)
    samples[n] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / 44100));
  return engine::AudioClip::Create("tone", 1, 44100, std::move(samples));
}

size_t Loudest(const std::vector<float>& frame) {
  return static_cast<size_t>(std::max_element(frame.begin(), frame.end()) - frame.begin());
}

}  // namespace

// What the offline recorder does with a song file, replayed by the bars: each update step shows
// the next recorded frame, growing to it or sinking by 5 %.
TEST(SpectrumRecorder, ARecordingOfTheTestSongReplaysOnTheBarsFrameByFrame) {
  auto song = Decode(TestSong());
  ASSERT_TRUE(song);
  const SpectrumLayout layout;
  SpectrumAnalyzer analyzer;
  const SpectrumData recording = analyzer.RecordSong(*song, BarBins(layout));
  ASSERT_EQ(recording.data.size(), 240u);  // 8 s at 30 frames per second

  SpectrumTestRig rig("spectrum_round_trip", "test_song");
  rig.AddRecording("test_song", recording);  // the file the recorder writes
  LogCapture log;
  rig.Build(layout);
  rig.Step();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Using animated background data from resource for test_song"));
  std::vector<float> expected(static_cast<size_t>(layout.bars), 0.f);
  float tallest = 0;
  for (size_t frame = 0; frame < 60; ++frame) {
    rig.Step(2);
    for (size_t bar = 0; bar < expected.size(); ++bar) {
      expected[bar] = std::max(expected[bar] * 0.95f, recording.data[frame][bar] * 2000.f);
      ASSERT_NEAR(rig.Bar(bar).ExtraHeight(), expected[bar], 1e-4f * std::max(1.f, expected[bar]))
          << "bar " << bar << " after frame " << frame;
      tallest = std::max(tallest, expected[bar]);
    }
  }
  EXPECT_GT(tallest, 2.f);  // the song moves the bars visibly
}

// The in-game recording mode, on a song that the engine plays itself: a steady tone on a bar's bin
// is recorded into that bar at the same frame rate as the offline recorder, and saved under the
// clip name when the song ends.
TEST(SpectrumRecorder, TheRecordingModeRecordsThePlayingSongAndSavesItWhenItEnds) {
  const SpectrumLayout layout;
  const std::vector<int> bins = BarBins(layout);
  auto tone = Sine(SpectrumAnalyzer::BinFrequency(bins[7], 44100), 1.0);
  SpectrumTestRig rig("spectrum_record_mode", "tone");
  auto source = rig.world().CreateNode("Music")->AddComponent<engine::AudioSource>();
  source->SetClip(tone);
  auto& bars = rig.Build(layout);
  bars.targetAudio = source;
  LogCapture log;
  EXPECT_TRUE(bars.StartRecording());  // before the start: takes effect when the bars start
  rig.Step();
  EXPECT_TRUE(bars.isRecording());
  source->Play();
  for (int frame = 0; frame < 120 && bars.isRecording(); ++frame) rig.Step();
  EXPECT_FALSE(bars.isRecording());
  EXPECT_TRUE(log.Has(LogLevel::Info, "Song finished"));
  const auto saved = rig.engine.dataDir() / "tone.bytes";
  EXPECT_TRUE(log.Has(LogLevel::Info, "Saved spectrum at " + saved.string()));

  std::string error;
  auto recording = LoadSpectrumDataFile(saved, &error);
  ASSERT_TRUE(recording) << error;
  const SpectrumData offline = SpectrumAnalyzer().RecordSong(*tone, bins);
  EXPECT_NEAR(static_cast<double>(recording->data.size()), static_cast<double>(offline.data.size()), 1.0);
  // A steady tone reads the same at any moment once the window is full of it.
  for (size_t f = 5; f + 5 < recording->data.size(); ++f) {
    ASSERT_EQ(recording->data[f].size(), bins.size());
    EXPECT_EQ(Loudest(recording->data[f]), 7u) << "frame " << f;
    for (size_t bar = 0; bar < bins.size(); ++bar)
      EXPECT_NEAR(recording->data[f][bar], offline.data[f][bar], 1e-4f) << "frame " << f << " bar " << bar;
  }
  EXPECT_EQ(bars.getSpectrum().size(), static_cast<size_t>(SpectrumAnalyzer::kSpectrumSize));
  // The bars go on replaying what was recorded.
  EXPECT_TRUE(bars.hasUsableRecording());
}

TEST(SpectrumRecorder, TheRecordingModeWithoutAReadableSongStaysOffAndTheBarsReplay) {
  SpectrumTestRig rig("spectrum_record_no_song", "absent");
  rig.AddRecording("absent", pivot::testing_support::Recording({{0.001f}}));
  auto& bars = rig.Build(1);
  rig.Step();
  LogCapture log;
  EXPECT_FALSE(bars.StartRecording());  // no clip on the target source, and no music file
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot record the spectrum of clip 'absent'"));
  EXPECT_FALSE(bars.isRecording());
  rig.Step(2);
  EXPECT_FLOAT_EQ(rig.Bar(0).ExtraHeight(), 2.f);
}
