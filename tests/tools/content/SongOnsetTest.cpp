/*
 * Checks that what is heard in a song starts where the level's taps are. The SongOnsets tests
 * compute a tap timeline, render a bare score to it and compare the onsets found in the samples
 * with the tap times, once after a trip through MP3. The OnsetFinder tests feed the finder made-up
 * clicks at known times, so they run without a soundfont and show whether the finder itself is at
 * fault.
 */
#include <gtest/gtest.h>

#include <span>

#include "engine/audio/AudioDecoding.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tests/tools/content/ContentTestSupport.h"
#include "tools/content/OnsetFinder.h"
#include "tools/content/TapTimeline.h"

namespace pivot::content {
namespace {

using namespace testing_support;

class SongOnsets : public testing::Test {
 protected:
  // The score is copied into score_, so the scratch folder can go when SetUp returns.
  void SetUp() override {
    soundfont_ = FindSoundfont();
    if (!soundfont_) GTEST_SKIP() << "no General MIDI soundfont installed (scripts/setup.sh installs one)";
    std::string error;
    ScratchFolder folder("content");
    auto score = ReadScore(WriteFile(folder / "bare.score", kBareScore), &error);
    ASSERT_TRUE(score) << error;
    score_ = *score;
  }

  // The tempo is fixed at 120 bpm, so the timeline must be computed at 120 as well. A failed
  // render is recorded and gives an empty song.
  RenderedSong Render(const TapTimeline& timeline) {
    SongRequest request;
    request.score = &score_;
    request.bpm = 120;
    request.soundfont = *soundfont_;
    for (const auto& tap : timeline.taps) request.taps.push_back(tap.seconds);
    std::string error;
    auto song = RenderSong(request, &error);
    EXPECT_TRUE(song) << error;
    return song ? *song : RenderedSong{};
  }

  std::optional<std::filesystem::path> soundfont_;
  Score score_;
};

// Straight steps, both turns and a slow tile: on-beat and off-beat taps.
constexpr const char* kLevel = "RRURDRX<RRURR";

TEST_F(SongOnsets, EveryTapHasAnOnsetInTheRenderedAudio) {
  const TapTimeline timeline = ComputeTapTimeline(kLevel, 120);
  ASSERT_TRUE(timeline.ok());
  const RenderedSong song = Render(timeline);
  const auto onsets = FindOnsets(song.interleaved, song.sampleRate);
  for (const auto& tap : timeline.taps)
    EXPECT_LT(DistanceToNearestOnset(onsets, tap.seconds), 0.008) << "tap onto tile " << tap.tile;
  // The song must outlast the portal by more than a second, or the level would end in silence.
  EXPECT_GT(song.seconds(), timeline.portalSeconds() + 1.0);
}

TEST_F(SongOnsets, NoOnsetWhereThereIsNoNote) {
  const TapTimeline timeline = ComputeTapTimeline(kLevel, 120);
  const RenderedSong song = Render(timeline);
  const auto onsets = FindOnsets(song.interleaved, song.sampleRate);
  // Between the taps onto tiles 6 and 7 (the slow step, one second long) nothing starts.
  const double quiet = 0.5 * (timeline.taps[5].seconds + timeline.taps[6].seconds);
  // The gap is one second, so both taps are 0.5 s from its middle; an onset nearer than 0.2 s
  // would be a false one.
  EXPECT_GT(DistanceToNearestOnset(onsets, quiet), 0.2);
}

// MP3 coding can put extra samples ahead of the sound. One MP3 frame of 1152 samples lasts 26 ms
// at 44100 Hz, so a delay of that size left in the decoded clip would break the 8 ms limit.
TEST_F(SongOnsets, SurviveTheMp3RoundTripAtTheirPlace) {
  const TapTimeline timeline = ComputeTapTimeline(kLevel, 120);
  const RenderedSong song = Render(timeline);
  std::string error;
  const auto mp3 = fmodex::encodeMp3(song.interleaved, song.sampleRate, 128, error);
  ASSERT_FALSE(mp3.empty()) << error;
  auto clip = engine::DecodeAudioClip(std::span<const std::uint8_t>(mp3), "song.mp3", &error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(clip->channels(), 2);
  const auto onsets = FindOnsets(clip->samples(), clip->sampleRate());
  for (const auto& tap : timeline.taps)
    EXPECT_LT(DistanceToNearestOnset(onsets, tap.seconds), 0.008) << "tap onto tile " << tap.tile;
}

TEST(OnsetFinder, FindsClicksAtTheirFrame) {
  const int rate = 44100;
  std::vector<float> stereo(2 * rate, 0.f);
  for (double at : {0.25, 0.5, 0.8}) {
    const size_t start = static_cast<size_t>(at * rate);
    // Each click flips its sign at every sample and fades to nothing over 400 frames, about 9 ms.
    // The start is abrupt and the end is not, so a click must give one onset and the total stays
    // at three.
    for (size_t i = 0; i < 400; ++i) stereo[2 * (start + i)] = stereo[2 * (start + i) + 1] = (i % 2 ? 0.5f : -0.5f) * (1.f - i / 400.f);
  }
  const auto onsets = FindOnsets(stereo, rate);
  ASSERT_EQ(onsets.size(), 3u);
  EXPECT_NEAR(onsets[0], 0.25, 0.001);
  EXPECT_NEAR(onsets[1], 0.5, 0.001);
  EXPECT_NEAR(onsets[2], 0.8, 0.001);
}

TEST(OnsetFinder, OnsetStrengthFollowsTheAttacksAmplitude) {
  const int rate = 44100;
  struct Click {
    double at;
    float amplitude;
  };
  const Click clicks[] = {{0.25, 0.5f}, {0.5, 0.1f}, {0.75, 0.25f}};
  std::vector<float> stereo(2 * rate, 0.f);
  for (const Click& click : clicks) {
    const size_t start = static_cast<size_t>(click.at * rate);
    for (size_t i = 0; i < 400; ++i)
      stereo[2 * (start + i)] = stereo[2 * (start + i) + 1] = (i % 2 ? click.amplitude : -click.amplitude) * (1.f - i / 400.f);
  }
  // The fourth time, 0.375 s, lies in the silence between two clicks. Strengths are compared as
  // ratios, so their scale does not matter: 0.5 / 0.1 = 5 and 0.25 / 0.1 = 2.5.
  const auto strengths = OnsetStrengths(stereo, rate, {0.25, 0.5, 0.75, 0.375});
  ASSERT_EQ(strengths.size(), 4u);
  EXPECT_NEAR(strengths[0] / strengths[1], 5.0, 0.25);
  EXPECT_NEAR(strengths[2] / strengths[1], 2.5, 0.15);
  EXPECT_LT(strengths[3], 1e-4 * strengths[1]);  // silence between the clicks
}

}  // namespace
}  // namespace pivot::content
