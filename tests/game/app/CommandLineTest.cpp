/*
 * Feeds lists of arguments to the command line parser and checks its outcome, the options it
 * filled in and the words of its errors and help. Most tests run a table of cases and look for a
 * piece of the message, so the words around that piece may change without failing them; the tests
 * of the error report compare the whole text. The tests share no state. Those that need a file or
 * folder on disk make one in a scratch folder of their own.
 */
#include "game/app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

using namespace pivot;

namespace {

using Args = std::vector<std::string>;

// The list holds the arguments alone, without the program's name: in {"--fly"} the first element
// is already an option.
CommandLine Parse(Args args) { return CommandLine::Parse(args); }

}  // namespace

TEST(CommandLine, ALevelOutsideZeroToSixteenIsAUsageErrorNamingTheRangeInTheWindowAndHeadless) {
  struct Case {
    const char* level;
    const char* said;  // what the message must contain besides the range
  };
  // A whole number out of range is answered with "there is no level", even one of twenty digits
  // that fits no 64-bit integer. Text that is not a whole number to its last character is quoted
  // back instead, so a parser that read "3x" as 3 would fail here.
  const Case cases[] = {
      {"17", "there is no level 17"},  {"1000", "there is no level 1000"},
      {"-1", "there is no level -1"},  {"99999999999999999999", "there is no level 99999999999999999999"},
      {"abc", "not 'abc'"},            {"3x", "not '3x'"},
      {"1.5", "not '1.5'"},            {"", "not ''"},
  };
  for (const Case& c : cases) {
    // An empty front is a command line for the window. The headless one brings --autoplay along,
    // because a missing tapper is a mistake of its own and could be reported in place of the
    // level.
    for (const Args& front : {Args{}, Args{"--headless", "--autoplay"}}) {
      Args args = front;
      args.insert(args.end(), {"--level", c.level});
      CommandLine line = Parse(args);
      EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError) << c.level;
      EXPECT_NE(line.error().find("from 0 to 16"), std::string::npos) << line.error();
      EXPECT_NE(line.error().find(c.said), std::string::npos) << line.error();
    }
  }
}

TEST(CommandLine, EveryLevelFromZeroToSixteenIsTaken) {
  // Both ends of the range and one level inside it. With 17 and -1 refused above, an off-by-one at
  // either end fails one of the two tests.
  for (int level : {0, 9, 16}) {
    CommandLine line = Parse({"--headless", "--level", std::to_string(level), "--autoplay"});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    EXPECT_EQ(line.options().play.level, level);
    // In the window the level alone is enough: a tapper is asked for in headless play only.
    EXPECT_EQ(Parse({"--level", std::to_string(level)}).outcome(), CommandLine::Outcome::Run) << level;
  }
}

TEST(CommandLine, OtherMistakesAreUsageErrorsThatSayWhatToGive) {
  struct Case {
    Args args;
    const char* said;
  };
  // Rows that are about something else carry --autoplay, so that the missing tapper is not what
  // gets reported. The position of a bad modifier counts from zero: in "RRH" the two R are 0 and
  // 1, and H is 2.
  const Case cases[] = {
      {{"--level"}, "--level needs a value"},
      {{"--headless", "--string", "RRUR", "--autoplay"}, "--string needs --bpm"},
      {{"--string", "RRUR", "--bpm", "120"}, "headless only"},
      {{"--headless", "--level", "3"}, "needs a tapper"},
      {{"--headless", "--string", "RR", "--bpm", "0", "--autoplay"}, "--bpm takes a tempo from 1 to 1000"},
      {{"--level", "2", "--string", "RR"}, "either --level or --string"},
      {{"--headless", "--string", "RRH", "--bpm", "120", "--autoplay"}, "modifier 'H' at position 2"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--menu", "shop"}, "'levels', 'options' or 'songs'"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--headless"}, "--headless plays a level"},
      {{"--headless", "--frames", "600"}, "engine_demo"},
  };
  for (const Case& c : cases) {
    CommandLine line = Parse(c.args);
    EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError) << c.said;
    EXPECT_NE(line.error().find(c.said), std::string::npos) << line.error();
  }
  // An option nobody knows calls for the full list of options; a bad value for a known one does
  // not. The error reports of these same two command lines are compared in full further down.
  EXPECT_TRUE(Parse({"--fly"}).showUsageWithError());
  EXPECT_FALSE(Parse({"--level", "17"}).showUsageWithError());
}

TEST(CommandLine, AnInputOffsetIsAWholeNumberOfMsWithinFiveHundredForHeadlessPlay) {
  // Ends with the option itself, so the value each loop appends to its copy becomes the value of
  // --input-offset.
  const Args level = {"--headless", "--string", "RRUR", "--bpm", "150", "--autoplay", "--input-offset"};
  // Both limits are themselves allowed, and a plus sign is too: std::stoi reads "+25" as 25, which
  // is what the option must hold.
  for (const char* taken : {"60", "-500", "500", "0", "+25"}) {
    Args args = level;
    args.push_back(taken);
    CommandLine line = Parse(args);
    EXPECT_EQ(line.outcome(), CommandLine::Outcome::Run) << taken << ": " << line.error();
    EXPECT_EQ(line.options().play.inputOffsetMs, std::stoi(taken)) << taken;
  }
  // 501 and -501 lie one step outside the limits. "1e2" would be 100 as a floating-point number,
  // but only plain digits with a sign count as a whole number here.
  for (const char* refused : {"501", "-501", "sixty", "60ms", "", "1e2", "99999999999999999999"}) {
    Args args = level;
    args.push_back(refused);
    CommandLine line = Parse(args);
    EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError) << refused;
    EXPECT_NE(line.error().find("--input-offset takes a whole number of milliseconds from -500 to 500"),
              std::string::npos)
        << line.error();
    // The refused text is quoted even when it is empty, which shows as ''.
    EXPECT_NE(line.error().find(std::string("'") + refused + "'"), std::string::npos) << line.error();
  }
  CommandLine windowed = Parse({"--level", "3", "--input-offset", "60"});
  EXPECT_EQ(windowed.outcome(), CommandLine::Outcome::UsageError);
  EXPECT_NE(windowed.error().find("--input-offset applies to headless play"), std::string::npos) << windowed.error();
  EXPECT_NE(CommandLine::Usage().find("--input-offset MS"), std::string::npos);
}

TEST(CommandLine, HelpListsEveryExitStatus) {
  // Help goes before the other checks: --headless with nothing to play would be a usage error by
  // itself.
  EXPECT_EQ(Parse({"--headless", "--help"}).outcome(), CommandLine::Outcome::ShowHelp);
  const std::string usage = CommandLine::Usage();
  // A wrong command line exits 1 like any other error: there is no status 2.
  for (const char* status : {"0 won", "3 failed", "1 error", "a wrong command line is an error", "0 to 16"})
    EXPECT_NE(usage.find(status), std::string::npos) << status << " missing from\n" << usage;
  EXPECT_EQ(usage.find("2 usage error"), std::string::npos) << usage;
}

TEST(CommandLine, HelpSaysWhereSavesLiveAndHowToStartOver) {
  const std::string usage = CommandLine::Usage();
  // rfind with position 0 can match at the very start only, so this asks whether the usage begins
  // with the usage line.
  EXPECT_EQ(usage.rfind(CommandLine::UsageLine(), 0), 0u) << "the usage line comes first\n" << usage;
  EXPECT_NE(usage.find(CommandLine::SavesHelp()), std::string::npos) << usage;
  // The variables are looked for as printed, not expanded. The last piece has a line break inside
  // it, so wrapping that sentence of the help differently fails the test.
  for (const char* said : {"$PIVOT_CONFIG_DIR", "$XDG_CONFIG_HOME/pivot", "~/.config/pivot", "$PIVOT_DATA_DIR",
                           "$XDG_DATA_HOME/pivot", "~/.local/share/pivot", "prefs.json", "usage_stats.jsonl",
                           "To start over, delete\nprefs.json from the config folder"})
    EXPECT_NE(usage.find(said), std::string::npos) << said << " missing from\n" << usage;
}

TEST(CommandLine, ScreenshotIsDocumentedAndRefusedAsWindowOnly) {
  EXPECT_NE(CommandLine::Usage().find("--screenshot FILE  save the window's last frame to FILE (PNG) before quitting; "
                                      "window only"),
            std::string::npos)
      << CommandLine::Usage();
  const std::string line = CommandLine::UsageLine();
  // Were --screenshot not in the line, find would give npos, the largest size_t, and the
  // comparison would fail as well.
  EXPECT_LT(line.find("--screenshot"), line.find("--headless")) << "listed with the window's options\n" << line;
  CommandLine headless = Parse({"--headless", "--level", "0", "--autoplay", "--screenshot", "a.png"});
  EXPECT_EQ(headless.outcome(), CommandLine::Outcome::UsageError);
  EXPECT_NE(headless.error().find("--screenshot works in the window only"), std::string::npos) << headless.error();
  EXPECT_EQ(Parse({"--frames", "2", "--screenshot", "a.png"}).outcome(), CommandLine::Outcome::Run);
}

TEST(CommandLine, AnErrorReportIsTheMessageThenTheUsageLineOrForAnUnknownOptionTheWholeUsage) {
  // Nothing is put between the usage line and "Run", so a line break there has to come from
  // UsageLine() itself.
  EXPECT_EQ(Parse({"--level", "17"}).ErrorReport(),
            "pivot: --level takes a level number from 0 to 16; there is no level 17\n" + CommandLine::UsageLine() +
                "Run 'pivot --help' for every option.\n");
  EXPECT_EQ(Parse({"--fly"}).ErrorReport(), "pivot: unknown option '--fly'\n" + CommandLine::Usage());
  // A command line that can run has an empty report, without even the "pivot: " prefix.
  EXPECT_EQ(Parse({"--level", "3"}).ErrorReport(), "");
}

TEST(CommandLine, AStringThatIsNotUtf8IsRefusedWithItsByteOffset) {
  // The byte FF occurs nowhere in valid UTF-8. The escape ends before the last R, which is not a
  // hex digit, so the bad byte follows R, R and U at offsets 0 to 2 and is itself at offset 3.
  CommandLine line = Parse({"--headless", "--string", "RRU\xFFR", "--bpm", "120", "--autoplay"});
  EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError);
  EXPECT_NE(line.error().find("not valid UTF-8"), std::string::npos) << line.error();
  EXPECT_NE(line.error().find("byte offset 3"), std::string::npos) << line.error();
}

TEST(CommandLine, TheTapsFileIsReadAndABadOneIsAUsageError) {
  pivot::testing::ScratchFolder scratch("command_line_taps");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before Parse reads it. The line starting with # must not become a tap.
  std::ofstream(scratch / "taps.txt") << "# my play\n2.0\n2.5\n";
  CommandLine line = Parse({"--headless", "--level", "0", "--taps", (scratch / "taps.txt").string()});
  ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
  EXPECT_EQ(line.options().play.tapTimes, (std::vector<float>{2.0f, 2.5f}));

  // The scratch folder itself stands in for the file: it exists, but it must be refused by name as
  // a folder, not read as a list without taps.
  line = Parse({"--headless", "--level", "0", "--taps", scratch.path().string()});
  EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError);
  EXPECT_NE(line.error().find("is a folder"), std::string::npos) << line.error();
}

TEST(CommandLine, MakeLevelTakesTheSongTheDifficultyTheNameAndATempo) {
  CommandLine line = Parse({"--make-level", "song.mp3", "--difficulty", "hard", "--name", "Mine", "--bpm", "87.5"});
  ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
  // The level to make is optional, so it is checked before -> reaches into it.
  ASSERT_TRUE(line.options().makeLevel);
  EXPECT_EQ(line.options().makeLevel->song, "song.mp3");
  EXPECT_EQ(line.options().makeLevel->difficulty, OwnLevelDifficulty::Hard);
  EXPECT_EQ(line.options().makeLevel->name, "Mine");
  EXPECT_EQ(line.options().makeLevel->bpm, 87.5);
  CommandLine plain = Parse({"--make-level", "song.mp3"});
  ASSERT_TRUE(plain.options().makeLevel);
  EXPECT_EQ(plain.options().makeLevel->difficulty, OwnLevelDifficulty::Normal);
  // Without --bpm the tempo stays empty, which keeps "none given" apart from any number.
  EXPECT_FALSE(plain.options().makeLevel->bpm);
}

TEST(CommandLine, OwnLevelMistakesAreUsageErrors) {
  pivot::testing::ScratchFolder scratch("command-line-own");
  struct Case {
    Args args;
    const char* said;
  };
  // A --level-file path that does not exist is refused already while parsing. The tempo 87.5,
  // taken with --make-level above, is refused with --string.
  const Case cases[] = {
      {{"--make-level", "a.mp3", "--difficulty", "brutal"}, "easy, normal or hard"},
      {{"--make-level", "a.mp3", "--headless", "--level", "2", "--autoplay"}, "plays nothing"},
      {{"--difficulty", "easy"}, "go with --make-level"},
      {{"--headless", "--level-file", (scratch / "nothing").string(), "--autoplay"}, "there is no"},
      {{"--headless", "--level-file", scratch.path().string(), "--level", "2", "--autoplay"}, "not several"},
      {{"--level-file", scratch.path().string()}, "headless only"},
      {{"--headless", "--string", "RR", "--bpm", "87.5", "--autoplay"}, "--bpm takes a tempo"},
  };
  for (const Case& c : cases) {
    CommandLine line = Parse(c.args);
    EXPECT_EQ(line.outcome(), CommandLine::Outcome::UsageError) << c.said;
    EXPECT_NE(line.error().find(c.said), std::string::npos) << line.error();
  }
  // The scratch folder is empty, so parsing asks for no level inside the folder it is given.
  EXPECT_EQ(Parse({"--headless", "--level-file", scratch.path().string(), "--autoplay"}).outcome(),
            CommandLine::Outcome::Run);
  EXPECT_NE(CommandLine::Usage().find("--make-level SONG"), std::string::npos);
  EXPECT_NE(CommandLine::Usage().find("--level-file"), std::string::npos);
}

TEST(CommandLine, MenuOpensTheLevelListTheOptionsOrMySongsInTheWindow) {
  for (const char* menu : {"levels", "options", "songs"}) {
    CommandLine line = Parse({"--menu", menu});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << menu << ": " << line.error();
    // The option keeps the word as it was typed.
    EXPECT_EQ(line.options().menu, menu);
  }
  EXPECT_NE(CommandLine::Usage().find("My songs"), std::string::npos);
}
