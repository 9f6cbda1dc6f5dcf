#include "tests/support/SkipPolicy.h"

#include <cstdio>
#include <fstream>

namespace pivot::testing {
namespace {

std::string FullName(const ::testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

// The messages of a result's failures and skips, one per line.
std::string Messages(const ::testing::TestResult& result) {
  std::string text;
  for (int k = 0; k < result.total_part_count(); ++k) {
    const ::testing::TestPartResult& part = result.GetTestPartResult(k);
    if (!text.empty()) text += "\n";
    text += part.message();
  }
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

SkipPolicy::SkipPolicy(const std::filesystem::path& allowList) : allowListFile_(allowList) {
  ReadAllowList(allowList);
}

void SkipPolicy::ReadAllowList(const std::filesystem::path& allowList) {
  std::ifstream in(allowList);
  if (!in) {
    problems_.push_back("cannot read the list of allowed skips " + allowList.string() +
                        ": it should be in the source tree (tests/AllowedSkips.txt)");
    return;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    const std::string reason = space == std::string::npos ? "" : Trim(line.substr(space));
    if (reason.empty()) {
      problems_.push_back(allowList.string() + ":" + std::to_string(number) + ": the allowed skip " + name +
                          " gives no reason; write why it may be skipped after its name");
      continue;
    }
    allowed_[name] = reason;
  }
}

void SkipPolicy::OnTestSuiteEnd(const ::testing::TestSuite& suite) {
  const ::testing::TestResult& suiteResult = suite.ad_hoc_test_result();
  const bool setUpOrTearDownFailed = suiteResult.Failed();
  if (setUpOrTearDownFailed) {
    problems_.push_back("the set-up or tear-down of test suite " + std::string(suite.name()) +
                        " failed:\n" + Messages(suiteResult));
  }
  for (int k = 0; k < suite.total_test_count(); ++k) {
    const ::testing::TestInfo& test = *suite.GetTestInfo(k);
    if (test.should_run() && test.result()->Skipped()) CheckSkippedTest(test, setUpOrTearDownFailed);
  }
}

void SkipPolicy::CheckSkippedTest(const ::testing::TestInfo& test, bool suiteSetUpFailed) {
  const std::string name = FullName(test);
  if (suiteSetUpFailed) {
    problems_.push_back(name + " did not run: the set-up of its test suite failed");
    return;
  }
  auto entry = allowed_.find(name);
  if (entry == allowed_.end()) {
    std::string why = Messages(*test.result());
    problems_.push_back(name + " was skipped (" + (why.empty() ? "no reason given" : why) +
                        ") and is not an allowed skip: make it run, or add it with its reason to " +
                        allowListFile_.string());
    return;
  }
  std::printf("pivot: allowed skip of %s: %s\n", name.c_str(), entry->second.c_str());
}

}  // namespace pivot::testing
