#pragma once
// Makes a test program fail when a test did not run. GoogleTest marks every test of a suite
// Skipped when the suite's SetUpTestSuite throws or fails, and a GTEST_SKIP can hide a test that
// should have run; CTest would count both as passed. This listener turns them into failures:
//   - a suite whose set-up or tear-down failed (an exception or a failed assertion) fails,
//     naming each test that did not run because of it;
//   - a skipped test fails unless the allow-list names it, with the reason it may be skipped.
// Allowed skips print "pivot: allowed skip", which CTest reports as a skipped test.
//
// The allow-list (tests/AllowedSkips.txt) has one entry a line: the full test name, then the
// reason. Blank lines and lines starting with '#' are ignored; an entry without a reason is an
// error, so every allowed skip says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pivot::testing {

class SkipPolicy : public ::testing::EmptyTestEventListener {
 public:
  // Reads the allow-list; a file that cannot be read or has an entry without a reason is a
  // problem reported at the end of the program.
  explicit SkipPolicy(const std::filesystem::path& allowList);

  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;

  // Whether a test did not run without being allowed to (or the allow-list is broken).
  bool failed() const { return !problems_.empty(); }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void ReadAllowList(const std::filesystem::path& allowList);
  void CheckSkippedTest(const ::testing::TestInfo& test, bool suiteSetUpFailed);

  std::filesystem::path allowListFile_;
  std::map<std::string, std::string> allowed_;  // full test name -> reason
  std::vector<std::string> problems_;
};

}  // namespace pivot::testing
