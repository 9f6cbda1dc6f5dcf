/*
 * Checks how Prefs keeps integers in a JSON file between runs, where a new run is played by
 * constructing another Prefs on the same path. The constructor loads the file; an unusable one is
 * moved to a .corrupt-N name, and the values come from the spare copy or else the defaults, with
 * one warning. SetInt, DeleteKey and DeleteAll change memory alone until Save writes the file and
 * a spare copy of it. LogCapture is declared at the point from which a test wants messages
 * counted.
 */
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ReadFileOr;
using pivot::testing::ScratchFolder;

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { Log::SetEcho(false); }
  ~PrefsTest() override { Log::SetEcho(true); }

  // The pivot folder is not created in advance, so a test that writes nothing starts with both the
  // file and its folder missing.
  fs::path File() const { return config_ / "pivot" / Prefs::kFileName; }
  void WriteFile(std::string_view text) const {
    fs::create_directories(File().parent_path());
    // A failing ASSERT returns from this helper alone, and the calling test carries on.
    ASSERT_TRUE(Files::WriteAllText(File(), text));
  }

  ScratchFolder config_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
  {
    Prefs prefs(File());
    prefs.SetInt("level", 7);
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetInt("max", std::numeric_limits<int>::max());
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.hasUnsavedChanges());
  }
  Prefs reloaded(File());
  EXPECT_EQ(reloaded.GetInt("level", -1), 7);
  EXPECT_EQ(reloaded.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(reloaded.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_FALSE(reloaded.HasKey("gone"));
  EXPECT_EQ(reloaded.GetInt("gone", 42), 42);
}

TEST_F(PrefsTest, UsesTheConfigFolderOfPaths) {
  Paths paths(PathOptions{.configDir = config_ / "pivot"});
  Prefs prefs(paths);
  EXPECT_EQ(prefs.file(), File());
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Save());  // creates the missing config folder
  EXPECT_TRUE(Files::Exists(File()));
}

TEST_F(PrefsTest, WritesAreNotPersistedWithoutSave) {
  WriteFile(R"({"level": 3})");
  {
    Prefs prefs(File());
    prefs.SetInt("level", 9);
    prefs.SetInt("new", 1);
    // Even clearing everything stays in memory: the reload below still finds the 3 that was on
    // disk.
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.hasUnsavedChanges());
  }
  Prefs reloaded(File());
  EXPECT_EQ(reloaded.GetInt("level"), 3);
  EXPECT_FALSE(reloaded.HasKey("new"));
}

TEST_F(PrefsTest, MissingFileGivesDefaultsSilently) {
  LogCapture log;
  Prefs prefs(File());
  EXPECT_FALSE(prefs.HasKey("anything"));
  EXPECT_EQ(prefs.GetInt("anything", 5), 5);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, UnusableFileIsMovedAsideWithAWarningAndDefaultsAreUsed) {
  struct Case {
    const char* what;
    const char* content;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not json at all", "not valid JSON at line 1"},
      {"truncated JSON", "{\"level\": 3,\n \"best\": ", "not valid JSON at line 2"},
      {"empty file", "", "not valid JSON"},
      {"not an object", "[1, 2, 3]", "does not hold a JSON object"},
      {"a string value", R"({"level": "three"})", "\"level\" is not an integer"},
      {"a fractional value", R"({"level": 3.5})", "\"level\" is not an integer"},
      {"a boolean value", R"({"muted": true})", "\"muted\" is not an integer"},
      {"a nested value", R"({"level": {"n": 1}})", "\"level\" is not an integer"},
      {"an integer too large", R"({"level": 4294967296})", "\"level\" is not an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the folder removes the .corrupt-1 of the previous case; otherwise the next bad file
    // would get the number 2 and the path checked below would be wrong.
    fs::remove_all(File().parent_path());
    WriteFile(c.content);
    LogCapture log;
    Prefs prefs(File());

    EXPECT_EQ(prefs.GetInt("level", 11), 11);
    const fs::path aside = File().string() + ".corrupt-1";
    EXPECT_EQ(ReadFileOr(aside), c.content);
    EXPECT_FALSE(Files::Exists(File()));
    ASSERT_EQ(log.Lines().size(), 1u);
    const LogLine& warning = log.Lines()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_NE(warning.text.find(File().string()), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find(c.reason), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find("using the default preferences"), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find("moved to " + aside.string()), std::string::npos) << warning.text;
  }
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsMovedAsideToo) {
  // This makes the preferences path itself a folder with something in it, so it has to be moved as
  // a whole. The Save further down then succeeds because the name is free again.
  fs::create_directories(File() / "something");
  LogCapture log;
  Prefs prefs(File());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "it is a folder, not a file"));
  EXPECT_TRUE(fs::is_directory(File().string() + ".corrupt-1/something"));
  prefs.SetInt("level", 1);
  EXPECT_TRUE(prefs.Save());
}

TEST_F(PrefsTest, EarlierBadFilesAreNotOverwritten) {
  // Loading and moving aside both happen in the constructor, so a temporary Prefs that is dropped
  // at once is enough. The second bad file finds .corrupt-1 taken and gets the next number.
  WriteFile("bad one");
  { Prefs first(File()); }
  WriteFile("bad two");
  { Prefs second(File()); }
  EXPECT_EQ(ReadFileOr(File().string() + ".corrupt-1"), "bad one");
  EXPECT_EQ(ReadFileOr(File().string() + ".corrupt-2"), "bad two");
}

TEST_F(PrefsTest, AfterABadFileSaveWritesAFreshOne) {
  WriteFile("{ broken");
  Prefs prefs(File());
  prefs.SetInt("level", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(File()).GetInt("level"), 2);
}

// The player's progress outlives a damaged file: each save keeps a spare copy, and a bad file
// falls back to it (written back as the file) with one warning.
TEST_F(PrefsTest, ABadFileFallsBackToTheLastGoodSaveWithOneWarning) {
  {
    Prefs prefs(File());
    prefs.SetInt("cur_level", 5);
    prefs.SetInt("max_level", 9);
    ASSERT_TRUE(prefs.Save());
  }
  // Written through Files and not through Prefs, so the spare copy from the save above keeps its
  // good values.
  WriteFile("{\"cur_level\": 5, \"max_");  // damaged after the save
  LogCapture log;
  Prefs recovered(File());
  EXPECT_EQ(recovered.GetInt("cur_level"), 5);
  EXPECT_EQ(recovered.GetInt("max_level"), 9);
  // The recovered values are already back on disk, so nothing is left to save even though the file
  // was bad.
  EXPECT_FALSE(recovered.hasUnsavedChanges());
  ASSERT_EQ(log.Lines().size(), 1u);
  const LogLine& warning = log.Lines()[0];
  EXPECT_EQ(warning.level, LogLevel::Warning);
  EXPECT_NE(warning.text.find("using the last good copy " + recovered.spareCopy().string()), std::string::npos)
      << warning.text;
  EXPECT_NE(warning.text.find("moved to " + File().string() + ".corrupt-1"), std::string::npos) << warning.text;
  EXPECT_EQ(ReadFileOr(File().string() + ".corrupt-1"), "{\"cur_level\": 5, \"max_");

  log.Clear();
  Prefs nextRun(File());  // the file itself was written back
  EXPECT_EQ(nextRun.GetInt("max_level"), 9);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, WithoutAUsableSpareCopyABadFileGivesTheDefaults) {
  struct Case {
    const char* what;
    const char* spare;  // null: no spare copy
    const char* says;
  };
  // The two fragments tell the cases apart: without a spare copy the sentence ends after the
  // defaults, while a damaged one adds a remark in brackets. [1] is valid JSON but no object, so
  // it is as unusable as broken text.
  const Case cases[] = {
      {"no spare copy", nullptr, "using the default preferences. The bad file"},
      {"a damaged spare copy", "[1]", "using the default preferences (the last good copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(File().parent_path());
    WriteFile("garbage");
    if (c.spare) {
      ASSERT_TRUE(Files::WriteAllText(File().string() + Prefs::kSpareCopySuffix, c.spare));
    }
    LogCapture log;
    Prefs prefs(File());
    EXPECT_EQ(prefs.GetInt("cur_level", -1), -1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
    // Defaults are not written back, unlike values from a spare copy, so the path stays empty
    // until the next Save.
    EXPECT_FALSE(Files::Exists(File()));
  }
}

TEST_F(PrefsTest, ARemovedFileStartsAfreshEvenWithASpareCopy) {
  {
    Prefs prefs(File());
    prefs.SetInt("cur_level", 5);
    ASSERT_TRUE(prefs.Save());
  }
  // The spare copy has the same format as the file and can be opened as preferences. This proves
  // it exists before the file is removed, so the defaults below mean that it was ignored.
  EXPECT_EQ(Prefs(File().string() + Prefs::kSpareCopySuffix).GetInt("cur_level"), 5);
  fs::remove(File());
  LogCapture log;
  EXPECT_EQ(Prefs(File()).GetInt("cur_level", -1), -1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, ASpareCopyThatCannotBeWrittenOnlyWarns) {
  // A non-empty folder at the spare copy's name cannot be replaced by a file. The main file is
  // still written, so Save reports success and the trouble with the copy is just a warning.
  fs::create_directories(File().string() + Prefs::kSpareCopySuffix + "/in-the-way");
  Prefs prefs(File());
  prefs.SetInt("level", 3);
  LogCapture log;
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(File()).GetInt("level"), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Preferences were saved, but their spare copy was not"));
}

TEST_F(PrefsTest, FailedSaveIsAnErrorAndKeepsTheValues) {
  // The config folder cannot be made: a plain file has its name.
  ASSERT_TRUE(Files::WriteAllText(config_ / "pivot", "in the way"));
  LogCapture log;
  Prefs prefs(File());
  prefs.SetInt("level", 4);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences were not saved"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, (config_ / "pivot").string()));
  EXPECT_EQ(prefs.GetInt("level"), 4);
  // The changes still count as unsaved after the failure, so a caller can try Save again later
  // without setting the values anew.
  EXPECT_TRUE(prefs.hasUnsavedChanges());
}

}  // namespace
}  // namespace engine
