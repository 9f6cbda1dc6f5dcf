#include "game/app/CommandLinePlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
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

// The mean_ms field of a result line; fails the test when the line has none.
void ReadMeanMs(const std::string& line, double* meanMs) {
  const size_t at = line.find("mean_ms=");
  ASSERT_NE(at, std::string::npos) << line;
  *meanMs = std::stod(line.substr(at + 8));
}

CommandLinePlayOptions StringLevel(std::string levelString, int bpm) {
  CommandLinePlayOptions options;
  options.levelString = std::move(levelString);
  options.bpm = bpm;
  return options;
}

// A path that wanders at random without touching itself (each step one of the three ways that do
// not go back, never onto a cell used before), some tiles at half or quarter speed.
std::string RandomPath(std::uint32_t seed, int tiles) {
  std::mt19937 random(seed);
  const std::pair<char, std::pair<int, int>> ways[] = {{'R', {1, 0}}, {'U', {0, 1}}, {'L', {-1, 0}}, {'D', {0, -1}}};
  std::set<std::pair<int, int>> used = {{0, 0}};
  std::pair<int, int> at{0, 0};
  std::string path;
  while (static_cast<int>(path.size()) < tiles * 2) {
    std::vector<int> free;
    for (int w = 0; w < 4; ++w) {
      // A cell with a used neighbour other than the one it comes from would let a snap find it.
      const std::pair<int, int> cell{at.first + ways[w].second.first, at.second + ways[w].second.second};
      int usedNeighbours = 0;
      for (const auto& [letter, step] : ways) usedNeighbours += used.count({cell.first + step.first, cell.second + step.second});
      if (!used.count(cell) && usedNeighbours == 1) free.push_back(w);
    }
    if (free.empty()) break;
    const int w = free[random() % free.size()];
    at = {at.first + ways[w].second.first, at.second + ways[w].second.second};
    used.insert(at);
    path += ways[w].first;
    const std::uint32_t pick = random() % 8;
    path += pick == 0 ? 'X' : pick == 1 ? 'S' : ' ';
  }
  return path;
}

}  // namespace

// Taps pressed a constant 30 ms after each tile's ideal moment are judged 30 ms late, exactly,
// whether the game updates 20 or 240 times a second: the frame only delivers a tap, it does not
// move it. (Judged at the frame instead, the same taps came out up to a whole frame later.)
TEST(CommandLinePlay, TapsThirtyMsLateAreJudgedThirtyMsLateAtAnyUpdateRate) {
  const std::string level = RandomPath(15, 40);
  CommandLinePlayOptions ideal = StringLevel(level, 150);
  ideal.autoplay = true;
  const HeadlessPlayOutcome perfect = PlayHeadless(ideal);
  MusicPlugin::Reset();
  ASSERT_EQ(perfect.status, kExitWon) << level;
  ASSERT_TRUE(perfect.result);
  ASSERT_GT(perfect.result->offsets.count(), 30) << level;
  EXPECT_NEAR(perfect.result->offsets.MeanMs(), 0, 0.01);
  EXPECT_NEAR(perfect.result->offsets.SpreadMs(), 0, 0.01);

  CommandLinePlayOptions late = StringLevel(level, 150);
  for (double moment : perfect.result->offsets.idealMoments()) late.tapTimes.push_back(static_cast<float>(moment + 0.030));
  std::vector<std::vector<double>> judged;
  for (int fps : {20, 240}) {
    late.fps = fps;
    PlayRun run = Play(late);
    EXPECT_EQ(run.status, kExitWon) << fps << ": " << run.out << run.err;
    const std::string taps = "taps=" + std::to_string(late.tapTimes.size()) + " ";
    EXPECT_NE(run.out.find(taps), std::string::npos) << fps << ": " << run.out;
    double meanMs = 0;
    ASSERT_NO_FATAL_FAILURE(ReadMeanMs(run.out, &meanMs));
    EXPECT_NEAR(meanMs, 30, 0.5) << fps << ": " << run.out;
    const HeadlessPlayOutcome outcome = PlayHeadless(late);
    MusicPlugin::Reset();
    ASSERT_TRUE(outcome.result);
    judged.push_back(outcome.result->offsets.seconds());
  }
  ASSERT_EQ(judged[0].size(), judged[1].size());
  for (size_t i = 0; i < judged[0].size(); ++i) EXPECT_NEAR(judged[0][i], judged[1][i], 1e-5) << "tap " << i;
}

// The player's latency given on the command line is taken off every press: taps made late by a
// constant at 150 bpm are judged on time with --input-offset of that constant (the result line's
// mean_ms says 0). At 150 bpm the window reaches about 100 ms late, so taps 60 ms late still win
// uncorrected (judged 60 ms late), and taps 120 ms late fail the level without the offset.
TEST(CommandLinePlay, InputOffsetTakesThePlayersLatencyOffEveryTap) {
  const std::string level = RandomPath(15, 40);
  CommandLinePlayOptions ideal = StringLevel(level, 150);
  ideal.autoplay = true;
  const HeadlessPlayOutcome perfect = PlayHeadless(ideal);
  MusicPlugin::Reset();
  ASSERT_EQ(perfect.status, kExitWon) << level;
  ASSERT_GT(perfect.result->offsets.count(), 30) << level;

  struct Case {
    int lateMs;
    int uncorrectedStatus;
  };
  for (const Case c : {Case{60, kExitWon}, Case{120, kExitFailed}}) {
    CommandLinePlayOptions late = StringLevel(level, 150);
    for (double moment : perfect.result->offsets.idealMoments())
      late.tapTimes.push_back(static_cast<float>(moment + c.lateMs / 1000.0));
    const PlayRun uncorrected = Play(late);
    EXPECT_EQ(uncorrected.status, c.uncorrectedStatus) << c.lateMs << ": " << uncorrected.out << uncorrected.err;
    if (c.uncorrectedStatus == kExitWon) {
      double meanMs = 0;
      ASSERT_NO_FATAL_FAILURE(ReadMeanMs(uncorrected.out, &meanMs));
      EXPECT_NEAR(meanMs, c.lateMs, 0.5) << uncorrected.out;
    } else {
      EXPECT_NE(uncorrected.out.find("result=failed"), std::string::npos) << uncorrected.out;
    }

    late.inputOffsetMs = c.lateMs;
    const PlayRun corrected = Play(late);
    EXPECT_EQ(corrected.status, kExitWon) << c.lateMs << ": " << corrected.out << corrected.err;
    EXPECT_NE(corrected.out.find("taps=" + std::to_string(late.tapTimes.size()) + " "), std::string::npos)
        << corrected.out;
    double meanMs = 0;
    ASSERT_NO_FATAL_FAILURE(ReadMeanMs(corrected.out, &meanMs));
    EXPECT_NEAR(meanMs, 0, 0.5) << c.lateMs << ": " << corrected.out;
  }
}

// An offset the command line cannot use is a usage error before anything is played.
TEST(CommandLinePlay, AnInputOffsetBeyondFiveHundredMsIsAUsageError) {
  for (int offset : {501, -501}) {
    CommandLinePlayOptions options = StringLevel("RRRR", 150);
    options.autoplay = true;
    options.inputOffsetMs = offset;
    const PlayRun run = Play(options);
    EXPECT_EQ(run.status, kExitError) << offset;
    EXPECT_EQ(run.out, "") << offset;
    EXPECT_NE(run.err.find("--input-offset takes a whole number of milliseconds from -500 to 500"), std::string::npos)
        << run.err;
  }
}

// The result line keeps its first fields where they were and adds the taps' figures after them.
TEST(CommandLinePlay, TheResultLineEndsWithTheLandedTapsCountMeanAndSpread) {
  CommandLinePlayOptions options = StringLevel("RRRR", 120);
  options.tapTimes = {2.0f, 2.52f, 2.98f, 3.5f};
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitWon) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("result=won tiles=5/5 time=", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(" taps=4 mean_ms=0.00 sd_ms=14.14 failure=none\n"), std::string::npos) << run.out;

  // No landed tap: zeros; the one tap came 200 ms after the first tile's ideal moment.
  options.tapTimes = {2.2f};
  run = Play(options);
  EXPECT_NE(run.out.find(" taps=0 mean_ms=0.00 sd_ms=0.00 failure=late\n"), std::string::npos) << run.out;
}

// A failed attempt says why at the end of its line: a tap that found no tile before the next
// tile's ideal moment (early) or after it (late), or no tap in time (the miss rule); a won one
// says none. The attempt's percent and won accuracy become the level's best (in the run's own
// scratch store, which is all headless play ever writes).
TEST(CommandLinePlay, AFailedAttemptSaysWhetherItsTapWasEarlyLateOrMissingAndKeepsTheBest) {
  // At 120 bpm the tiles of "RRRR" are due at 2.0, 2.5, 3.0 and 3.5 s; the second tap decides.
  // In "RRUU" the third tile is a quarter turn on, due at 2.75 s; the third tap decides.
  struct Case {
    const char* level;
    std::vector<float> taps;
    const char* ending;
    int tilesReached;
    std::optional<int> accuracyMs;
  };
  const Case cases[] = {
      {"RRRR", {2.0f, 2.3f}, " failure=early\n", 2, std::nullopt},   // 200 ms early: the side cell
      {"RRRR", {2.0f, 2.1f}, " failure=early\n", 2, std::nullopt},   // 400 ms early: back on the tile left
      {"RRRR", {2.0f, 2.7f}, " failure=late\n", 2, std::nullopt},    // 200 ms late
      {"RRRR", {2.0f, 2.85f}, " failure=late\n", 2, std::nullopt},   // 350 ms late
      {"RRRR", {2.0f}, " failure=no_tap\n", 2, std::nullopt},        // nothing after the first tile
      {"RRUU", {2.0f, 2.5f, 2.6f}, " failure=early\n", 3, std::nullopt},  // the turn, 150 ms early
      {"RRUU", {2.0f, 2.5f, 2.9f}, " failure=late\n", 3, std::nullopt},   // the turn, 150 ms late
      {"RRRR", {2.01f, 2.49f, 3.01f, 3.49f}, " failure=none\n", 5, 10},
  };
  for (const Case& c : cases) {
    CommandLinePlayOptions options = StringLevel(c.level, 120);
    options.tapTimes = c.taps;
    PlayRun run = Play(options);
    const std::string label = run.out + run.err;
    const bool won = c.tilesReached == 5;
    const std::string ending = c.ending;
    ASSERT_GE(run.out.size(), ending.size()) << label;
    EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << label;
    EXPECT_EQ(run.status, won ? kExitWon : kExitFailed) << label;
    EXPECT_NE(run.out.find(" tiles=" + std::to_string(c.tilesReached) + "/5 "), std::string::npos) << label;
    const UserData::LevelBest best = UserData::GetInstance().BestOf(0);
    EXPECT_EQ(best.percent, c.tilesReached * 20) << label;
    EXPECT_EQ(best.accuracyMs, c.accuracyMs) << label;
  }
}

TEST(CommandLinePlay, ALevelOutsideZeroToSixteenIsAUsageErrorAndNothingIsPlayed) {
  for (int level : {17, 1000, -1}) {
    CommandLinePlayOptions options;
    options.level = level;
    options.autoplay = true;
    PlayRun run = Play(options);
    EXPECT_EQ(run.status, kExitError) << level;
    EXPECT_EQ(run.out, "") << level;
    EXPECT_NE(run.err.find("from 0 to 16; there is no level " + std::to_string(level)), std::string::npos)
        << run.err;
  }
}

TEST(CommandLinePlay, AStringThatIsNotUtf8IsAUsageErrorNamingTheByteNotAFile) {
  CommandLinePlayOptions options = StringLevel("RR\xFFRR", 120);
  options.autoplay = true;
  PlayRun run = Play(options);
  EXPECT_EQ(run.status, kExitError);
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
