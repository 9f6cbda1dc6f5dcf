#pragma once
// Makes a test that did not run fail. GoogleTest marks every test of a suite Skipped when the
// suite's SetUpTestSuite throws or fails, and a GTEST_SKIP can hide a test that should have run;
// CTest counts a test whose output says "[  SKIPPED ]" as skipped, and still prints "100% tests
// passed". This listener takes the place of GoogleTest's printer and passes it every event, except
// that a test that did not run without being allowed to is printed as failed:
//   - a test skipped because the set-up of its suite failed (an exception or a failed assertion);
//   - a skipped test that the allow-list does not name.
// Those make failed() true (the test main then fails the program) and the output never says
// "[  SKIPPED ]" for them, so CTest counts them as failed. Allowed skips print as GoogleTest prints
// them, with the reason from the list, and CTest reports them as skipped.
//
// The allow-list (tests/AllowedSkips.txt) has one entry a line: the full test name, then the
// reason. Blank lines and lines starting with '#' are ignored; an entry without a reason is an
// error, so every allowed skip says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pivot::testing {

class SkipPolicy : public ::testing::TestEventListener {
 public:
  // `printer` is GoogleTest's default result printer, released from the listeners.
  SkipPolicy(const std::filesystem::path& allowList, std::unique_ptr<::testing::TestEventListener> printer);

  // Whether a test did not run without being allowed to (or the allow-list is broken).
  bool failed() const { return !problems_.empty() || !allowListProblems_.empty(); }
  // What is wrong with the allow-list itself (each skipped test's problem is printed at its end).
  const std::vector<std::string>& allowListProblems() const { return allowListProblems_; }

  void OnTestProgramStart(const ::testing::UnitTest& unitTest) override;
  void OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) override;
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& unitTest) override;
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unitTest) override;
  void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
  void OnTestCaseStart(const ::testing::TestCase& suite) override;
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestDisabled(const ::testing::TestInfo& test) override;
  void OnTestPartResult(const ::testing::TestPartResult& result) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;
  void OnTestCaseEnd(const ::testing::TestCase& suite) override;
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& unitTest) override;
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unitTest) override;
  void OnTestIterationEnd(const ::testing::UnitTest& unitTest, int iteration) override;
  void OnTestProgramEnd(const ::testing::UnitTest& unitTest) override;

 private:
  void ReadAllowList(const std::filesystem::path& allowList);
  // The problem with a skipped test, or "" when it is an allowed skip.
  std::string ProblemWithSkip(const ::testing::TestInfo& test) const;
  // GoogleTest's summary without its list of skipped tests.
  void PrintSummary(const ::testing::UnitTest& unitTest) const;

  std::filesystem::path allowListFile_;
  std::unique_ptr<::testing::TestEventListener> printer_;
  std::map<std::string, std::string> allowed_;  // full test name -> reason
  std::vector<std::string> problems_;
  std::vector<std::string> allowListProblems_;
  int unexpectedSkips_ = 0;
};

}  // namespace pivot::testing
