// The beat of songs made for the test at known tempos: the tempo within 0.5 bpm and the first
// beat within 10 ms, whatever the lead-in, a tempo that is not a whole number, or a beat whose
// loudest hits come only every other beat, or a beat with a swung part after each beat.

#include "game/audio/SongBeats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "tests/game/OwnSongTestSongs.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

using gametest::Beat;
using gametest::TestSong;

std::optional<SongBeats> AnalyseSong(const TestSong& song, std::string* error) {
  testing::ScratchFolder folder("song-beats");
  gametest::WriteTestSong(song, folder / "song.mp3");
  const auto bytes = engine::Files::ReadAllBytes(folder / "song.mp3", error);
  if (!bytes) return std::nullopt;
  const auto clip = engine::DecodeAudioClip(*bytes, "song.mp3", error);
  if (!clip) return std::nullopt;
  return SongBeats::Analyse(*clip, error);
}

struct BeatCase {
  const char* what;
  TestSong song;
  double leastConfidence = 0.8;  // the share of beats with an onset; lower where the song leaves beats empty
};

class SongBeatsFinds : public ::testing::TestWithParam<BeatCase> {};

TEST_P(SongBeatsFinds, TheTempoAndTheFirstBeat) {
  const BeatCase& c = GetParam();
  std::string error;
  const auto beats = AnalyseSong(c.song, &error);
  ASSERT_TRUE(beats) << error;
  std::printf("%s: tempo error %.4f bpm, first beat error %.2f ms, confidence %.2f\n", c.what,
              beats->bpm - c.song.bpm, (beats->firstBeatSeconds - c.song.firstBeat) * 1000, beats->confidence);
  EXPECT_NEAR(beats->bpm, c.song.bpm, 0.5) << c.what;
  EXPECT_NEAR(beats->firstBeatSeconds, c.song.firstBeat, 0.010) << c.what;
  EXPECT_GT(beats->confidence, c.leastConfidence) << c.what;
  EXPECT_NEAR(beats->durationSeconds, c.song.seconds, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, SongBeatsFinds,
    ::testing::Values(BeatCase{"clicks at 120 bpm", {120, 0.25, 24, Beat::Clicks}},
                      BeatCase{"a lead-in of 3 s of silence", {128, 3.0, 26, Beat::Clicks}},
                      BeatCase{"174.3 bpm", {174.3, 0.4, 24, Beat::Clicks}},
                      BeatCase{"kicks every other beat under hats on each", {100, 0.5, 26, Beat::KickAndHats}},
                      BeatCase{"kicks and snares between", {110, 0.3, 24, Beat::KickAndSnares}},
                      BeatCase{"swung off-beats", {118, 0.2, 24, Beat::SwungOffbeats}},
                      BeatCase{"a rock beat with hats on every half beat", {120, 0.35, 24, Beat::RockEighths}},
                      BeatCase{"a fast rock beat with hats on every half beat", {160, 0.35, 24, Beat::RockEighths}},
                      BeatCase{"a slow rock beat with hats on every half beat", {84, 0.35, 24, Beat::RockEighths}},
                      BeatCase{"a clave figure that leaves every third beat empty", {110, 0.3, 26, Beat::Clave}, 0.7}),
    [](const auto& param) { return "Song" + std::to_string(param.index); });

TEST(SongBeats, FindsTheSnaresHalfwayBetweenBeatsAsStrongHalfBeats) {
  std::string error;
  const TestSong song{110, 0.3, 24, Beat::KickAndSnares};
  const auto beats = AnalyseSong(song, &error);
  ASSERT_TRUE(beats) << error;
  ASSERT_FALSE(beats->strongHalfBeats.empty());
  for (long half : beats->strongHalfBeats) EXPECT_TRUE(TestSong::SnareOn(half)) << "half beat " << half;
  EXPECT_GE(beats->strongHalfBeats.size(), 10u);
}

// Bare clicks over digital silence, straight from a WAV file at the sample rates players' files
// come in: aubio's long window found no onset at all in the 22.05 kHz one.
TEST(SongBeats, BareClicksOverSilenceAreFoundAtEverySampleRate) {
  for (const int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    constexpr double kBpm = 120, kFirst = 0.3, kSeconds = 30;
    std::vector<float> samples(static_cast<size_t>(kSeconds * rate), 0.f);
    for (double at = kFirst; at < kSeconds; at += 60 / kBpm) {
      const auto start = static_cast<size_t>(std::llround(at * rate));
      for (size_t i = 0; i < static_cast<size_t>(0.027 * rate) && start + i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        samples[start + i] = static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * 2000 * t) * std::exp(-t * 300));
      }
    }
    const auto clip = engine::AudioClip::Create("clicks", 1, rate, std::move(samples));
    std::string error;
    const auto beats = SongBeats::Analyse(*clip, &error);
    ASSERT_TRUE(beats) << error;
    EXPECT_NEAR(beats->bpm, kBpm, 0.5);
    EXPECT_NEAR(beats->firstBeatSeconds, kFirst, 0.010);
    EXPECT_GT(beats->confidence, 0.9);
  }
}

TEST(SongBeats, NoiseHasNoSteadyBeat) {
  std::string error;
  const auto beats = AnalyseSong({120, 0, 24, Beat::Noise}, &error);
  if (beats) {
    EXPECT_LT(beats->confidence, 0.5);
  }
}

}  // namespace
}  // namespace pivot
