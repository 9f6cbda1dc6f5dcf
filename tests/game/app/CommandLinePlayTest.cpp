#include "game/app/CommandLinePlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/MusicPlugin.h"
#include "game/level/LevelPlan.h"

using namespace pivot;

namespace {

struct PlayRun {
  int status = -1;
  std::string out;  // the result line
  std::string err;  // messages and the log
};

// Plays through the command line's function form, capturing what it prints.
PlayRun Play(const CommandLinePlayOptions& options) {
  PlayRun run;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  run.status = RunCommandLinePlay(options);
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  MusicPlugin::Reset();
  return run;
}

CommandLinePlayOptions StringLevel(std::string levelString, int bpm) {
  CommandLinePlayOptions options;
  options.levelString = std::move(levelString);
  options.bpm = bpm;
  return options;
}

}  // namespace

TEST(CommandLinePlay, ALevelOutsideZeroToSixteenIsAUsageErrorAndNothingIsPlayed) {
  for (int level : {17, 1000, -1}) {
    CommandLinePlayOptions options;
    options.level = level;
    options.autoplay = true;
    PlayRun run = Play(options);
    EXPECT_EQ(run.status, kExitUsageError) << level;
    EXPECT_EQ(run.out, "") << level;
    EXPECT_NE(run.err.find("from 0 to 16; there is no level " + std::to_string(level)), std::string::npos)
        << run.err;
  }
}

TEST(CommandLinePlay, AStringThatIsNotUtf8IsAUsageErrorNamingTheByteNotAFile) {
  CommandLinePlayOptions options = StringLevel("RR\xFFRR", 120);
  options.autoplay = true;
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitUsageError);
  EXPECT_NE(run.err.find("not valid UTF-8: the byte 0xFF at byte offset 2"), std::string::npos) << run.err;
  for (const char* internal : {"pivot-play-", "command_line", ".json"})
    EXPECT_EQ(run.err.find(internal), std::string::npos) << internal << " in: " << run.err;
}

// The string travels to the game inside a JSON asset: quotes, backslashes, control characters and
// letters beyond ASCII arrive as given, so the level built is the one the string plans.
TEST(CommandLinePlay, AStringWithCharactersThatJsonEscapesPlaysTheLevelItPlans) {
  for (const std::string levelString : {"RR\"RR", "RR\\RR", "RR\tR\nR", "R\x01RRR", "RR\u00e9RR\u2192R"}) {
    const LevelPlan plan = PlanLevel(levelString);
    ASSERT_TRUE(plan.ok()) << levelString;
    CommandLinePlayOptions options = StringLevel(levelString, 240);
    options.autoplay = true;
    PlayRun run = Play(options);
    EXPECT_EQ(run.status, kExitWon) << levelString << ": " << run.out << run.err;
    const std::string tiles = std::to_string(plan.tiles.size());
    EXPECT_NE(run.out.find("result=won tiles=" + tiles + "/" + tiles + " "), std::string::npos)
        << levelString << ": " << run.out;
  }
}

TEST(CommandLinePlay, RecordedTapsReplayAtTheirOwnTimeAndATapDuringTheCountInIsIgnored) {
  // At 120 bpm the first tile is due at 2.0 s (the fourth beat) and each next one half a second
  // later. The tap at 1.0 s falls in the count-in, when the game does not take taps yet.
  CommandLinePlayOptions options = StringLevel("RRRRRRRR", 120);
  options.tapTimes = {1.0f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f};
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitWon) << run.out << run.err;
  EXPECT_NE(run.out.find("result=won tiles=9/9"), std::string::npos) << run.out;

  // Without the early tap the same play is won the same way.
  options.tapTimes.erase(options.tapTimes.begin());
  run = Play(options);
  EXPECT_EQ(run.status, kExitWon) << run.out << run.err;
}

TEST(CommandLinePlay, ATapJustAfterTheCountInStillCountsAtItsTime) {
  // A tap a quarter beat late for the first tile fails it with damage, right then.
  CommandLinePlayOptions options = StringLevel("RRRR", 120);
  options.tapTimes = {2.2f};
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitFailed) << run.out << run.err;
  EXPECT_NE(run.out.find("result=failed tiles=1/5 time=2.2"), std::string::npos) << run.out;
}

TEST(CommandLinePlay, ALevelLongerThanHalfAnHourPlaysToItsEnd) {
  // One beat a minute: the count-in and 28 tiles take 31 minutes of song.
  CommandLinePlayOptions options = StringLevel(std::string(28, 'R'), 1);
  options.autoplay = true;
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitWon) << run.out << run.err;
  EXPECT_NE(run.out.find("result=won tiles=29/29 time=1860"), std::string::npos) << run.out;
}

TEST(CommandLinePlay, TheSlowestLevelEndsWellWithinTheLongestPlay) {
  // Every tile at a quarter speed and every other one a way back (a whole turn): the longest a
  // tile can take. The run must end by the game's own rules, never by the guard.
  CommandLinePlayOptions options = StringLevel("RSLSRSLSRSLS", 120);
  options.autoplay = true;
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitWon) << run.out << run.err;
  const double ended = std::stod(run.out.substr(run.out.find("time=") + 5));
  EXPECT_LT(ended, LongestPlaySeconds(7, 0.5f) - 10);
  // The guard grows with the level: 100,000 tiles at 120 bpm are far past any fixed half hour.
  EXPECT_GT(LongestPlaySeconds(100'000, 0.5f), 100'000 * 0.5 * 8);
}
