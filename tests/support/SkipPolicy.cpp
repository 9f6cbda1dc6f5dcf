/*
 * Stands in front of GoogleTest's result printer and decides, as each test ends, whether a skip
 * may pass. The constructor reads the allow-list into a map first, so the verdicts need no further
 * file access. An end-of-test event reaches the printer unless the test is an unexpected skip,
 * which is printed here as failed and counted. That count then decides whether the printer or this
 * class writes the closing summary. The remaining events are handed straight on.
 */
#include "tests/support/SkipPolicy.h"

#include <cstdio>
#include <fstream>
#include <utility>

namespace pivot::testing {
namespace {

std::string FullName(const ::testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

// The messages of a result's failures and skips, one per line.
std::string Messages(const ::testing::TestResult& result) {
  // Parts with an empty message are left out, so the joined text has no blank lines from them.
  std::string text;
  for (int k = 0; k < result.total_part_count(); ++k) {
    const std::string message = result.GetTestPartResult(k).message();
    if (message.empty()) continue;
    if (!text.empty()) text += "\n";
    text += message;
  }
  return text;
}

// "\r" is stripped too, so a list with Windows line ends reads the same: "  A.B why\r" gives first
// = 2, last = 8 and the 7 characters "A.B why". The early return covers a blank line; after it the
// second search must find something.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

const char* TestsWord(int count) { return count == 1 ? "test" : "tests"; }

}  // namespace

// Takes ownership of the printer, which must not be null: the event handlers call it unchecked.
SkipPolicy::SkipPolicy(const std::filesystem::path& allowList, std::unique_ptr<::testing::TestEventListener> printer)
    : allowListFile_(allowList), printer_(std::move(printer)) {
  ReadAllowList(allowList);
}

void SkipPolicy::ReadAllowList(const std::filesystem::path& allowList) {
  std::ifstream in(allowList);
  if (!in) {
    // Recorded, not thrown: the tests still run, but with no allowed names every skip is
    // unexpected, and failed() is true even if all tests pass.
    allowListProblems_.push_back("cannot read the list of allowed skips " + allowList.string() +
                        ": it should be in the source tree (tests/AllowedSkips.txt)");
    return;
  }
  std::string line;
  // The count also advances over blank lines and comments, so the number in a message is the
  // line's real place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    // For a name alone, `space` is npos: the substr above takes the whole line, while substr(npos)
    // here would throw, hence the test.
    const std::string reason = space == std::string::npos ? "" : Trim(line.substr(space));
    if (reason.empty()) {
      allowListProblems_.push_back(allowList.string() + ":" + std::to_string(number) + ": the allowed skip " + name +
                          " gives no reason; write why it may be skipped after its name");
      continue;
    }
    // Names match exactly, without wildcards; if one is listed twice, the later reason wins.
    allowed_[name] = reason;
  }
}

std::string SkipPolicy::ProblemWithSkip(const ::testing::TestInfo& test) const {
  const std::string name = FullName(test);
  const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
  // Checked before the allow-list, so a broken suite set-up is reported even for a test that may
  // be skipped. The ad hoc result holds failures raised outside any single test, as in
  // SetUpTestSuite.
  if (suite != nullptr && suite->ad_hoc_test_result().Failed()) {
    return name + " did not run: the set-up of its test suite failed:\n" + Messages(suite->ad_hoc_test_result());
  }
  if (allowed_.count(name) != 0) return "";
  const std::string why = Messages(*test.result());
  return name + " was skipped (" + (why.empty() ? "no reason given" : why) +
         ") and is not an allowed skip: make it run, or add it with its reason to " + allowListFile_.string();
}

void SkipPolicy::OnTestEnd(const ::testing::TestInfo& test) {
  if (test.result()->Skipped()) {
    std::string problem = ProblemWithSkip(test);
    if (!problem.empty()) {
      ++unexpectedSkips_;
      std::printf("[  FAILED  ] %s\n", problem.c_str());
      std::fflush(stdout);
      problems_.push_back(std::move(problem));
      // The printer has seen this test start but never sees it end, which keeps its own skip line
      // out of the output.
      return;
    }
    // at() cannot throw here: an empty problem means the name was found in the map.
    std::printf("Allowed skip: %s\n", allowed_.at(FullName(test)).c_str());
  }
  printer_->OnTestEnd(test);
}

void SkipPolicy::OnTestIterationEnd(const ::testing::UnitTest& unitTest, int iteration) {
  if (unexpectedSkips_ == 0) {
    printer_->OnTestIterationEnd(unitTest, iteration);
    return;
  }
  PrintSummary(unitTest);
}

// GoogleTest counts a skipped test as neither passed nor failed, so the unexpected ones are added
// to the failures. With 10 tests, 7 passed, 1 failed and 2 skipped unexpectedly, this prints 10
// ran, 7 passed, 3 failed or did not run. Allowed skips appear in neither of the last two numbers.
void SkipPolicy::PrintSummary(const ::testing::UnitTest& unitTest) const {
  std::printf("[==========] %d %s from %d test suites ran. (%lld ms total)\n", unitTest.test_to_run_count(),
              TestsWord(unitTest.test_to_run_count()), unitTest.test_suite_to_run_count(),
              static_cast<long long>(unitTest.elapsed_time()));
  std::printf("[  PASSED  ] %d %s.\n", unitTest.successful_test_count(), TestsWord(unitTest.successful_test_count()));
  std::printf("[  FAILED  ] %d %s failed or did not run.\n", unitTest.failed_test_count() + unexpectedSkips_,
              TestsWord(unitTest.failed_test_count() + unexpectedSkips_));
  std::fflush(stdout);
}

void SkipPolicy::OnTestProgramStart(const ::testing::UnitTest& unitTest) { printer_->OnTestProgramStart(unitTest); }
void SkipPolicy::OnTestIterationStart(const ::testing::UnitTest& unitTest, int iteration) {
  printer_->OnTestIterationStart(unitTest, iteration);
}
void SkipPolicy::OnEnvironmentsSetUpStart(const ::testing::UnitTest& unitTest) {
  printer_->OnEnvironmentsSetUpStart(unitTest);
}
void SkipPolicy::OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unitTest) {
  printer_->OnEnvironmentsSetUpEnd(unitTest);
}
void SkipPolicy::OnTestSuiteStart(const ::testing::TestSuite& suite) { printer_->OnTestSuiteStart(suite); }
// The older name for the suite event; both forms are passed on, so the printer may implement
// either.
void SkipPolicy::OnTestCaseStart(const ::testing::TestCase& suite) { printer_->OnTestCaseStart(suite); }
void SkipPolicy::OnTestStart(const ::testing::TestInfo& test) { printer_->OnTestStart(test); }
void SkipPolicy::OnTestDisabled(const ::testing::TestInfo& test) { printer_->OnTestDisabled(test); }
void SkipPolicy::OnTestPartResult(const ::testing::TestPartResult& result) { printer_->OnTestPartResult(result); }
void SkipPolicy::OnTestSuiteEnd(const ::testing::TestSuite& suite) { printer_->OnTestSuiteEnd(suite); }
void SkipPolicy::OnTestCaseEnd(const ::testing::TestCase& suite) { printer_->OnTestCaseEnd(suite); }
void SkipPolicy::OnEnvironmentsTearDownStart(const ::testing::UnitTest& unitTest) {
  printer_->OnEnvironmentsTearDownStart(unitTest);
}
void SkipPolicy::OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unitTest) {
  printer_->OnEnvironmentsTearDownEnd(unitTest);
}
void SkipPolicy::OnTestProgramEnd(const ::testing::UnitTest& unitTest) { printer_->OnTestProgramEnd(unitTest); }

}  // namespace pivot::testing
