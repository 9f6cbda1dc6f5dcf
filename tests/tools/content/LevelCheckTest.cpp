#include "tools/content/LevelCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "plugin/tools/Mp3Encoder.h"
#include "tests/tools/content/ContentTestSupport.h"
#include "tools/content/LevelSource.h"
#include "tools/content/SoundEffects.h"
#include "tools/content/TapTimeline.h"

namespace pivot::content {
namespace {

using namespace testing_support;

// A packaged level 0 in a folder of its own, with its song cut to `songSeconds` (0: whole).
class LevelCheckerVerdict : public testing::Test {
 protected:
  void SetUp() override {
    soundfont_ = FindSoundfont();
    if (!soundfont_) GTEST_SKIP() << "no General MIDI soundfont installed (scripts/setup.sh installs one)";
    scratch_.emplace("content");
    folder_ = scratch_->path();
    // The game the checker starts keeps its saves and settings here, not in the user's folders.
    ::setenv("PIVOT_DATA_DIR", (folder_ / "data").c_str(), 1);
    ::setenv("PIVOT_CONFIG_DIR", (folder_ / "config").c_str(), 1);
    options_.resources = folder_ / "resources";
    options_.streaming = folder_ / "streaming_assets";
  }

  // `gain` scales the rendered song after its loudness was set.
  void Package(double songSeconds, float gain = 1.f) {
    std::string error;
    auto source = ReadLevelSource(WriteFile(folder_ / "0.level",
                                            "level 0\ncaption Test\nclipname test_song\nbpm 120\n"
                                            "path RRURDRRX<RR>RUR\n"),
                                  &error);
    ASSERT_TRUE(source) << error;
    auto score = ReadScore(WriteFile(folder_ / "test_song.score", kBareScore), &error);
    ASSERT_TRUE(score) << error;
    const std::string level = source->LevelDataMasterJson().dump(), clip = source->ClipDataJson().dump();
    ASSERT_TRUE(WriteBytes(options_.resources / "levels" / "0.json", {level.begin(), level.end()}, &error));
    ASSERT_TRUE(WriteBytes(options_.resources / "clips" / "test_song.json", {clip.begin(), clip.end()}, &error));

    SongRequest request;
    request.score = &*score;
    request.bpm = source->bpm;
    request.soundfont = *soundfont_;
    for (const auto& tap : ComputeTapTimeline(source->levelstring, source->bpm).taps) request.taps.push_back(tap.seconds);
    auto song = RenderSong(request, &error);
    ASSERT_TRUE(song) << error;
    if (songSeconds > 0) song->interleaved.resize(2 * static_cast<size_t>(songSeconds * song->sampleRate));
    for (float& sample : song->interleaved) sample *= gain;
    auto mp3 = fmodex::encodeMp3(song->interleaved, song->sampleRate, 128, error);
    ASSERT_TRUE(WriteBytes(options_.streaming / "bgm" / "test_song.mp3", mp3, &error)) << error;
  }

  LevelReport Check() { return CheckLevel(0, options_, CommandLinePlayer(PIVOT_EXECUTABLE, options_)); }

  std::optional<std::filesystem::path> soundfont_;
  std::optional<ScratchFolder> scratch_;
  std::filesystem::path folder_;
  CheckOptions options_;
};

TEST_F(LevelCheckerVerdict, AcceptsAWinnableLevelWithANoteOnEveryTap) {
  Package(0);
  const LevelReport report = Check();
  EXPECT_TRUE(report.passed()) << (report.problems.empty() ? "" : report.problems.front());
  EXPECT_EQ(report.taps, 12);
  EXPECT_EQ(report.playResult.rfind("result=won", 0), 0u) << report.playResult;
  EXPECT_LT(report.worstOnsetSeconds, options_.onsetToleranceSeconds);
  EXPECT_DOUBLE_EQ(report.slowestTempo, 60);
}

TEST_F(LevelCheckerVerdict, RejectsASongThatEndsBeforeThePortal) {
  Package(4.0);  // the portal comes at 8 s
  const LevelReport report = Check();
  ASSERT_FALSE(report.passed());
  EXPECT_NE(report.problems.front().find("before the portal"), std::string::npos) << report.problems.front();
}

TEST_F(LevelCheckerVerdict, MeasuresTheSongsLoudnessAndRejectsOneOutsideTheRange) {
  struct Case {
    float gain;
    const char* problem;  // empty: passes
  };
  const Case cases[] = {{1.f, ""}, {0.25f, "LUFS, outside -16.0 +/- 1.0"}, {2.5f, "LUFS, outside -16.0 +/- 1.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("gain " + std::to_string(c.gain));
    Package(0, c.gain);
    const LevelReport report = Check();
    EXPECT_NEAR(report.loudnessLufs, -16.0 + 20 * std::log10(c.gain), 0.7);
    if (*c.problem == 0) {
      EXPECT_TRUE(report.passed()) << (report.problems.empty() ? "" : report.problems.front());
      EXPECT_LE(report.truePeakDbtp, -1.0);
    } else {
      ASSERT_FALSE(report.passed());
      EXPECT_NE(report.problems.front().find(c.problem), std::string::npos) << report.problems.front();
    }
  }
}

TEST_F(LevelCheckerVerdict, ReportsTheTapsProminenceAndFailsItOnlyWhenAsked) {
  Package(0);
  const LevelReport measured = Check();
  EXPECT_TRUE(measured.passed()) << (measured.problems.empty() ? "" : measured.problems.front());
  EXPECT_GT(measured.prominence, 3.0);  // a bare tap voice: nothing sounds between the taps
  EXPECT_NEAR(measured.tapsPerBeat, 11.0 / ((ComputeTapTimeline("RRURDRRX<RR>RUR", 120).taps.back().seconds -
                                              ComputeTapTimeline("RRURDRRX<RR>RUR", 120).taps.front().seconds) / 0.5),
              1e-9);
  options_.minimumProminence = measured.prominence * 2;
  const LevelReport judged = Check();
  ASSERT_FALSE(judged.passed());
  EXPECT_NE(judged.problems.front().find("stands out only"), std::string::npos) << judged.problems.front();
}

TEST_F(LevelCheckerVerdict, RejectsALevelWhoseSongIsMissing) {
  Package(0);
  std::filesystem::remove(options_.streaming / "bgm" / "test_song.mp3");
  const LevelReport report = Check();
  ASSERT_FALSE(report.passed());
  EXPECT_NE(report.problems.front().find("test_song.mp3"), std::string::npos) << report.problems.front();
}

}  // namespace
}  // namespace pivot::content
