/*
 * Packages a tiny level with a really rendered song in a scratch folder, then runs the level
 * checker on it and reads the verdict. The fixture's SetUp points the options at that folder,
 * Package fills it with the level, its clip data and an MP3, and Check judges whatever is there
 * with the options as they stand. A test therefore changes either the package or options_ between
 * two checks. The duration range and play time tests stand apart from the fixture and need no
 * soundfont.
 */
#include "tools/content/LevelCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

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
  // GTEST_SKIP returns from SetUp and GoogleTest then leaves the test body out, so the bodies can
  // rely on a soundfont and a folder. The folder is made after that check, which is why scratch_
  // is an optional.
  void SetUp() override {
    soundfont_ = FindSoundfont();
    if (!soundfont_) GTEST_SKIP() << "no General MIDI soundfont installed (scripts/setup.sh installs one)";
    scratch_.emplace("content");
    folder_ = scratch_->path();
    // The game the checker starts keeps its saves and settings here, not in the user's folders.
    ::setenv("PIVOT_DATA_DIR", (folder_ / "data").c_str(), 1);
    ::setenv("PIVOT_CONFIG_DIR", (folder_ / "config").c_str(), 1);
    // The checker reads its input from these two roots, so Package has to write below the same
    // ones.
    options_.resources = folder_ / "resources";
    options_.streaming = folder_ / "streaming_assets";
    options_.durationRange = DurationRange{1, 30};  // the test level's portal comes at 8 s
  }

  // `gain` scales the rendered song after its loudness was set.
  void Package(double songSeconds, float gain = 1.f, const char* scoreText = kBareScore) {
    std::string error;
    // The clipname ties the parts together: the clip's JSON and the MP3 written below both carry
    // the name test_song.
    auto source = ReadLevelSource(WriteFile(folder_ / "0.level",
                                            "level 0\ncaption Test\nclipname test_song\nbpm 120\n"
                                            "path RRURDRRX<RR>RUR\n"),
                                  &error);
    ASSERT_TRUE(source) << error;
    auto score = ReadScore(WriteFile(folder_ / "test_song.score", scoreText), &error);
    ASSERT_TRUE(score) << error;
    const std::string level = source->LevelDataMasterJson().dump(), clip = source->ClipDataJson().dump();
    ASSERT_TRUE(WriteBytes(options_.resources / "levels" / "0.json", {level.begin(), level.end()}, &error));
    ASSERT_TRUE(WriteBytes(options_.resources / "clips" / "test_song.json", {clip.begin(), clip.end()}, &error));

    // The request holds a pointer into `score`, which must stay alive until RenderSong returns.
    // The tap times come from the same path and tempo as the packaged level, so the song has its
    // notes where the level wants its taps.
    SongRequest request;
    request.score = &*score;
    request.bpm = source->bpm;
    request.soundfont = *soundfont_;
    for (const auto& tap : ComputeTapTimeline(source->levelstring, source->bpm).taps) request.taps.push_back(tap.seconds);
    auto song = RenderSong(request, &error);
    ASSERT_TRUE(song) << error;
    // The samples are interleaved stereo, so the count of whole frames is doubled: 4.0 s at 44100
    // Hz keeps 176400 frames, or 352800 floats. Rounding to frames first keeps the left and right
    // samples paired.
    if (songSeconds > 0) song->interleaved.resize(2 * static_cast<size_t>(songSeconds * song->sampleRate));
    for (float& sample : song->interleaved) sample *= gain;
    auto mp3 = fmodex::encodeMp3(song->interleaved, song->sampleRate, 128, error);
    ASSERT_TRUE(WriteBytes(options_.streaming / "bgm" / "test_song.mp3", mp3, &error)) << error;
  }

  // options_ is read anew at each call, so a test can judge one package under several settings
  // without rendering the song again.
  LevelReport Check() { return CheckLevel(0, options_, CommandLinePlayer(PIVOT_EXECUTABLE, options_)); }

  std::optional<std::filesystem::path> soundfont_;
  std::optional<ScratchFolder> scratch_;
  std::filesystem::path folder_;
  // SetUp fills in the paths and the short range; the tests adjust the thresholds from there.
  CheckOptions options_;
};

// The whole chain on a good level, including a play through the game's executable. Searching for
// "result=won" from position 0 makes it a prefix test, so more text may follow it. The slowest
// tempo is half of the level's 120 bpm.
TEST_F(LevelCheckerVerdict, AcceptsAWinnableLevelWithANoteOnEveryTap) {
  Package(0);
  const LevelReport report = Check();
  EXPECT_TRUE(report.passed()) << (report.problems.empty() ? "" : report.problems.front());
  EXPECT_EQ(report.taps, 12);
  EXPECT_EQ(report.playResult.rfind("result=won", 0), 0u) << report.playResult;
  EXPECT_LT(report.worstOnsetSeconds, options_.onsetToleranceSeconds);
  EXPECT_DOUBLE_EQ(report.slowestTempo, 60);
}

// The text is looked for in the first problem alone, so the early end must be reported ahead of
// whatever else a cut song causes. The ASSERT ends the test before front() is read from a report
// that passed.
TEST_F(LevelCheckerVerdict, RejectsASongThatEndsBeforeThePortal) {
  Package(4.0);  // the portal comes at 8 s
  const LevelReport report = Check();
  ASSERT_FALSE(report.passed());
  EXPECT_NE(report.problems.front().find("before the portal"), std::string::npos) << report.problems.front();
}

// A gain of g moves the loudness by 20 * log10(g) dB: 0.25 gives -12.0 dB and so about -28 LUFS,
// 2.5 gives +8.0 dB and about -8 LUFS. Both lie far outside -16 +/- 1, one on each side. Every
// round writes its package over the last one.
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

// The first check passes because a bare tap voice clears the default minimum of 3.0.
TEST_F(LevelCheckerVerdict, ReportsTheTapsProminenceAndFailsItOnlyWhenAsked) {
  Package(0);
  const LevelReport measured = Check();
  EXPECT_TRUE(measured.passed()) << (measured.problems.empty() ? "" : measured.problems.front());
  EXPECT_GT(measured.prominence, 3.0);  // a bare tap voice: nothing sounds between the taps
  // Twelve taps have eleven gaps between them. The span from the first tap to the last is divided
  // by 0.5 s, one beat at 120 bpm, to turn it into beats.
  EXPECT_NEAR(measured.tapsPerBeat, 11.0 / ((ComputeTapTimeline("RRURDRRX<RR>RUR", 120).taps.back().seconds -
                                              ComputeTapTimeline("RRURDRRX<RR>RUR", 120).taps.front().seconds) / 0.5),
              1e-9);
  // Twice the measured value is out of reach for the same song, so the second check must fail on
  // prominence, whatever the soundfont made of the first.
  options_.minimumProminence = measured.prominence * 2;
  const LevelReport judged = Check();
  ASSERT_FALSE(judged.passed());
  EXPECT_NE(judged.problems.front().find("stands out only"), std::string::npos) << judged.problems.front();
}

TEST(LevelDurationRange, GivesTheFirstTwoLevelsTheShortRangeAndTheOthersTheLongOne) {
  struct Case {
    int level;
    double minimum, maximum;
  };
  // Levels 1 and 2 are the two sides of the switch from the short range to the long one.
  const Case cases[] = {{0, 60, 75}, {1, 60, 75}, {2, 90, 150}, {8, 90, 150}, {16, 90, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_DOUBLE_EQ(GameDurationRange(c.level).minimumSeconds, c.minimum);
    EXPECT_DOUBLE_EQ(GameDurationRange(c.level).maximumSeconds, c.maximum);
  }
}

TEST(LevelTable, EndsWithTheTotalPlayTime) {
  struct Case {
    double seconds;
    const char* line;
  };
  // The minutes part drops the fraction while the first figure rounds: 67.5 s leaves 7.5 s after
  // one minute and shows as 07.
  const Case cases[] = {{67.5, "total play time to the portals: 67.5 s (1 min 07 s)\n"},
                        {1843.24, "total play time to the portals: 1843.2 s (30 min 43 s)\n"},
                        {0, "total play time to the portals: 0.0 s (0 min 00 s)\n"}};
  for (const Case& c : cases) EXPECT_EQ(TotalPlayTimeLine(c.seconds), c.line);
  // The durations add up to 155.25 s, an exact tie that is expected to round up to 155.3; the
  // 35.25 s left after two minutes show as 35.
  std::vector<LevelReport> reports(2);
  reports[0].durationSeconds = 60.25;
  reports[1].durationSeconds = 95.0;
  std::ostringstream out;
  PrintTotalPlayTime(out, reports);
  EXPECT_EQ(out.str(), "total play time to the portals: 155.3 s (2 min 35 s)\n");
}

TEST_F(LevelCheckerVerdict, JudgesTheTimeToThePortalAgainstTheLevelsRange) {
  struct Case {
    DurationRange range;
    const char* problem;  // empty: passes
  };
  // The portal comes at 8 s, so {8, 8.5} puts it right on the lower bound, which still passes. The
  // last two ranges miss it by 2 s, one from each side.
  const Case cases[] = {{{5, 10}, ""}, {{8, 8.5}, ""}, {{10, 20}, "too short for level 0 (10.0-20.0 s wanted)"},
                        {{1, 6}, "too long for level 0 (1.0-6.0 s wanted)"}};
  // One package serves all the ranges, as only the options change.
  Package(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("range ") + std::to_string(c.range.minimumSeconds) + "-" +
                 std::to_string(c.range.maximumSeconds));
    options_.durationRange = c.range;
    const LevelReport report = Check();
    EXPECT_NEAR(report.durationSeconds, 8.0, 0.01);
    if (*c.problem == 0) {
      EXPECT_TRUE(report.passed()) << (report.problems.empty() ? "" : report.problems.front());
    } else {
      // Exactly one problem: a wrong duration must not bring other complaints with it.
      ASSERT_EQ(report.problems.size(), 1u);
      EXPECT_NE(report.problems.front().find(c.problem), std::string::npos) << report.problems.front();
    }
  }
  // Without a range of its own the checker holds level 0 to the game's 60-75 s.
  options_.durationRange.reset();
  const LevelReport report = Check();
  ASSERT_FALSE(report.passed());
  EXPECT_NE(report.problems.front().find("too short for level 0 (60.0-75.0 s wanted)"), std::string::npos)
      << report.problems.front();
}

TEST_F(LevelCheckerVerdict, JudgesEveryLevelsProminenceAtThreeByDefault) {
  EXPECT_DOUBLE_EQ(CheckOptions{}.minimumProminence, 3.0);
  // A loud snare on every sixteenth buries the quiet taps.
  Package(0, 1.f,
          "title Busy\nchords C G\ntap 12 5 50\naccent none\ndrum snare 127 xxxxxxxxxxxxxxxx\ntail 1\n");
  struct Case {
    double minimumProminence;
    bool passes;
  };
  // The song is the same in both rounds, so the minimum alone decides: a prominence between 0 and
  // 3.0 fails at the default and passes at 0.
  const Case cases[] = {{CheckOptions{}.minimumProminence, false}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("minimum " + std::to_string(c.minimumProminence));
    options_.minimumProminence = c.minimumProminence;
    const LevelReport report = Check();
    EXPECT_LT(report.prominence, 3.0);
    EXPECT_GT(report.prominence, 0.0);
    if (c.passes) {
      EXPECT_TRUE(report.passed()) << (report.problems.empty() ? "" : report.problems.front());
    } else {
      ASSERT_FALSE(report.passed());
      EXPECT_NE(report.problems.front().find("stands out only"), std::string::npos) << report.problems.front();
    }
  }
}

// CheckStockSong gets the path of an MP3 and no player, and its report takes the name from the
// file without the extension. The song runs past 8 s because it was rendered for a level whose
// portal comes then.
TEST_F(LevelCheckerVerdict, ChecksAStockSongsLoudness) {
  struct Case {
    float gain;
    bool passes;
  };
  const Case cases[] = {{1.f, true}, {0.25f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("gain " + std::to_string(c.gain));
    Package(0, c.gain);
    const SongReport report = CheckStockSong(options_.streaming / "bgm" / "test_song.mp3", options_);
    EXPECT_EQ(report.name, "test_song");
    EXPECT_GT(report.songSeconds, 8.0);
    EXPECT_NEAR(report.loudnessLufs, -16.0 + 20 * std::log10(c.gain), 0.7);
    EXPECT_EQ(report.passed(), c.passes) << (report.problems.empty() ? "" : report.problems.front());
  }
}

// The song is removed after packaging, so the level and clip data still refer to it and the report
// has to name the file that is gone.
TEST_F(LevelCheckerVerdict, RejectsALevelWhoseSongIsMissing) {
  Package(0);
  std::filesystem::remove(options_.streaming / "bgm" / "test_song.mp3");
  const LevelReport report = Check();
  ASSERT_FALSE(report.passed());
  EXPECT_NE(report.problems.front().find("test_song.mp3"), std::string::npos) << report.problems.front();
}

}  // namespace
}  // namespace pivot::content
