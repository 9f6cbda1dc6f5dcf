// The `pivot` executable itself on command lines it must refuse, and on --help: the exit status,
// what goes to standard error and standard output, and that a refused command line writes no save.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app/CommandLine.h"
#include "game/app/CommandLinePlay.h"
#include "tests/game/OwnSongTestSongs.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

struct PivotRun {
  // Stays outside the 0 to 255 a process can exit with, so a run that did not exit normally
  // matches no expected status.
  int status = -1;
  std::string out, err;
};

// Between single quotes the shell takes every character as it is, except the quote. Each quote in
// the text therefore closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Empty text becomes '', which still reaches the program as an argument.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `pivot` with the arguments, its saves pointed into `folder` (which it must leave alone).
PivotRun RunPivot(const pivot::testing::ScratchFolder& folder, const Args& args) {
  // Assignments in front of a command hold for that command only, so the environment of the test
  // process stays as it was.
  std::string command = "PIVOT_DATA_DIR=" + Quoted((folder / "data").string()) +
                        " PIVOT_CONFIG_DIR=" + Quoted((folder / "config").string()) + " " + Quoted(PIVOT_EXECUTABLE);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  // The two output files lie beside "data" and "config", not in them, so a test can still ask
  // whether the program made either folder. A second run in the same folder overwrites them. With
  // /dev/null as its input, a program that reads finds the end at once instead of waiting.
  command += " >" + Quoted((folder / "out.txt").string()) + " 2>" + Quoted((folder / "err.txt").string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  PivotRun run;
  // std::system gives a wait status, which has to be unpacked to get the exit status. A program
  // killed by a signal shows as -1, or as the shell's own 128 plus the signal number; the tests
  // expect neither.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = pivot::testing::ReadFileOr(folder / "out.txt");
  run.err = pivot::testing::ReadFileOr(folder / "err.txt");
  return run;
}

// The brackets keep an empty argument, or one with spaces, readable in a failure message.
std::string Joined(const Args& args) {
  std::string joined;
  for (const std::string& arg : args) joined += "[" + arg + "] ";
  return joined;
}

}  // namespace

TEST(PivotExecutable, EveryBadCommandLineExitsOneWithItsMessageAndTheUsageLine) {
  struct Case {
    Args args;
    const char* said;  // on the first line of standard error, after "pivot: "
  };
  const Case cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--headless", "-x", "--level", "0", "--autoplay"}, "unknown option '-x'"},
      {{"--level"}, "--level needs a value after it"},
      {{"--headless", "--autoplay", "--taps"}, "--taps needs a value after it"},
      {{"--level", "99"}, "--level takes a level number from 0 to 16; there is no level 99"},
      {{"--headless", "--level", "17", "--autoplay"}, "from 0 to 16; there is no level 17"},
      {{"--level", "-1"}, "from 0 to 16; there is no level -1"},
      {{"--level", "three"}, "--level takes a level number from 0 to 16, not 'three'"},
      {{"--frames", "ten"}, "--frames takes a whole number from 1 to 10000000, not 'ten'"},
      {{"--headless", "--string", "RR", "--bpm", "fast", "--autoplay"}, "--bpm takes a tempo from 1 to 1000"},
      {{"--headless", "--level", "0", "--autoplay", "--fps", "5"}, "--fps takes a whole number"},
      {{"--menu", "shop"}, "--menu takes 'levels', 'options' or 'songs', not 'shop'"},
      {{"--headless", "--level", "3"}, "headless play needs a tapper"},
      {{"--headless", "--level", "0", "--autoplay", "--screenshot", "shot.png"}, "--screenshot works in the window only"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so saves written by one bad command line cannot be blamed on the
    // next.
    pivot::testing::ScratchFolder folder("pivot_bad_command_line");
    const PivotRun run = RunPivot(folder, c.args);
    const std::string label = Joined(c.args) + "\n" + run.err;
    EXPECT_EQ(run.status, kExitError) << label;
    // Only the first line is searched for the message, since the usage that follows names the
    // options too. Without a line break, find gives npos and substr keeps the whole text.
    const std::string message = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(message.rfind("pivot: ", 0), 0u) << label;
    EXPECT_NE(message.find(c.said), std::string::npos) << label;
    // Holds for an unknown option as well: the whole usage it prints begins with this line.
    EXPECT_NE(run.err.find(CommandLine::UsageLine()), std::string::npos) << label;
    EXPECT_EQ(run.out, "") << label;
    EXPECT_FALSE(fs::exists(folder / "data")) << label;
    EXPECT_FALSE(fs::exists(folder / "config")) << label;
  }
}

TEST(PivotExecutable, HelpPrintsTheWholeUsageAndExitsZero) {
  pivot::testing::ScratchFolder folder("pivot_help");
  for (const char* flag : {"--help", "-h"}) {
    const PivotRun run = RunPivot(folder, {flag});
    // Help shares status 0 with a level that was won.
    EXPECT_EQ(run.status, kExitWon) << flag << run.err;
    EXPECT_EQ(run.out, CommandLine::Usage()) << flag;
    EXPECT_EQ(run.err, "") << flag;
  }
}

// A song made into a level by `pivot --make-level` in the player's data folder, then played
// headless from that folder by the auto player; a file that is not a song is refused with status 1.
TEST(PivotExecutable, MakesALevelFromASongAndPlaysItHeadless) {
  pivot::testing::ScratchFolder folder("pivot-make-level");
  // The space in the file name has to survive the shell's quoting, and becomes a hyphen in the
  // level's folder, "drum-loop".
  gametest::WriteTestSong({126, 0.6, 22, gametest::Beat::Clicks}, folder / "Drum Loop.mp3");
  const PivotRun made = RunPivot(folder, {"--make-level", (folder / "Drum Loop.mp3").string(), "--difficulty", "easy"});
  EXPECT_EQ(made.status, 0) << made.err;
  const std::string levelFolder = (folder / "data" / "my_songs" / "drum-loop").string();
  EXPECT_NE(made.out.find("made=yes folder=" + levelFolder + " bpm=126.0"), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("Made Drum Loop: 126.0 bpm"), std::string::npos) << made.out;
  // Plays from the folder the first run wrote, so both runs need the same scratch folder.
  const PivotRun played = RunPivot(folder, {"--headless", "--level-file", levelFolder, "--autoplay"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("result=won"), std::string::npos) << played.out;

  std::ofstream(folder / "notes.mp3") << "not a song";
  const PivotRun refused = RunPivot(folder, {"--make-level", (folder / "notes.mp3").string()});
  EXPECT_EQ(refused.status, 1);
  // Standard output carries the made= line for a refusal too, while the reason goes to standard
  // error.
  EXPECT_NE(refused.out.find("made=no folder=none"), std::string::npos) << refused.out;
  EXPECT_NE(refused.err.find("notes.mp3 is not an audio file"), std::string::npos) << refused.err;

  // A song too fast to play is refused with the option that makes it at half its tempo.
  gametest::WriteTestSong({280, 0.25, 24, gametest::Beat::Clicks}, folder / "fast.mp3");
  const PivotRun fast = RunPivot(folder, {"--make-level", (folder / "fast.mp3").string()});
  EXPECT_EQ(fast.status, 1);
  EXPECT_NE(fast.err.find("too fast for a level"), std::string::npos) << fast.err;
  // Half of 280 is 140, offered with one decimal.
  EXPECT_NE(fast.err.find("run the same command with --bpm 140.0"), std::string::npos) << fast.err;
  // The tempo offered is accepted without its decimal as well.
  const PivotRun half = RunPivot(folder, {"--make-level", (folder / "fast.mp3").string(), "--bpm", "140"});
  EXPECT_EQ(half.status, 0) << half.err;
  EXPECT_NE(half.out.find("Made fast: 140.0 bpm"), std::string::npos) << half.out;
}
