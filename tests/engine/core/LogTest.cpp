/*
 * Checks what a log line remembers about the place it was written from and how that place is
 * shown. LogCapture collects lines for inspection, while the last test reads the echo on standard
 * error instead. The place is kept beside the text and takes no part in comparing lines.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Must match this file's path below the project folder; moving or renaming the file means changing
// it here too.
constexpr const char* kThisFile = "tests/engine/core/LogTest.cpp";

}  // namespace

// Each __LINE__ - 1 refers to the call directly above it, so nothing may be inserted between a
// call and its constant, not even a comment.
TEST(Log, EveryLineCarriesTheProjectRelativeFileAndLineItWasWrittenFrom) {
  LogCapture log;
  Log::Info("one");
  const unsigned infoLine = __LINE__ - 1;
  Log::Warning("two");
  const unsigned warningLine = __LINE__ - 1;
  Log::Error("three");
  const unsigned errorLine = __LINE__ - 1;
  Log::Write(LogLevel::Warning, "four");
  const unsigned writeLine = __LINE__ - 1;

  ASSERT_EQ(log.Lines().size(), 4u);
  const unsigned lines[] = {infoLine, warningLine, errorLine, writeLine};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(log.Lines()[i].sourceFile, kThisFile);
    EXPECT_EQ(log.Lines()[i].sourceLine, lines[i]);
  }
  // The place is kept apart: the texts are exactly what was written.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "two"));
}

// Equality looks at level and text: the first pair differs in place alone and is equal, while the
// others share the place and differ in level or text.
TEST(Log, LinesThatSayTheSameAreEqualWhereverTheyWereWritten) {
  const LogLine written{LogLevel::Warning, "disk full", kThisFile, 12};
  EXPECT_EQ(written, (LogLine{LogLevel::Warning, "disk full"}));
  EXPECT_NE(written, (LogLine{LogLevel::Error, "disk full", kThisFile, 12}));
  EXPECT_NE(written, (LogLine{LogLevel::Warning, "disk fine", kThisFile, 12}));
}

// The folder has to match together with its closing slash; otherwise the "-copy" sibling would be
// cut in the middle of its name.
TEST(Log, SourcePathsInsideTheProjectLoseTheProjectFolderAndOthersStayAsTheyAre) {
  const std::string project = std::string(PIVOT_SOURCE_DIR) + "/";
  struct Case {
    std::string path;
    const char* shown;
  };
  const Case cases[] = {
      {project + "engine/io/Prefs.cpp", "engine/io/Prefs.cpp"},
      {project + "game/main.cpp", "game/main.cpp"},
      {"/usr/include/c++/12/bits/stl_vector.h", "/usr/include/c++/12/bits/stl_vector.h"},
      {std::string(PIVOT_SOURCE_DIR) + "-copy/engine/io/Prefs.cpp",
       PIVOT_SOURCE_DIR "-copy/engine/io/Prefs.cpp"},  // a sibling folder whose name only starts the same
      {"engine/io/Prefs.cpp", "engine/io/Prefs.cpp"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(ProjectRelativeSourcePath(c.path.c_str()), c.shown) << c.path;
  // A null path gives an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(ProjectRelativeSourcePath(nullptr), "");
}

TEST(Log, TheEchoOnStandardErrorEndsWithTheFileAndLineInParentheses) {
  // Other tests in the project switch the echo off, so this one does not rely on the current
  // setting.
  Log::SetEcho(true);
  ::testing::internal::CaptureStderr();
  Log::Warning("the preferences file is damaged; defaults are used");
  const unsigned line = __LINE__ - 1;
  const std::string echoed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(echoed, "[warning] the preferences file is damaged; defaults are used (" + std::string(kThisFile) + ":" +
                        std::to_string(line) + ")\n");
}
