// The skip policy every test program runs with: a suite whose set-up throws or fails, and a test
// skipped without being allowed to, fail the program and never print as skipped (which CTest
// would count as a pass); an allowed skip passes. Each case runs the
// sample program (tests/support/samples/SkipPolicySample.cpp) on one of its suites.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

using pivot::testing::ScratchFolder;

struct SampleRun {
  int exitCode = -1;
  std::string output;
};

SampleRun RunSample(const std::string& filter, const std::filesystem::path& allowList) {
  std::string command = std::string("'") + PIVOT_SKIP_POLICY_SAMPLE + "' --gtest_filter='" + filter +
                        "' --pivot_allowed_skips='" + allowList.string() + "' 2>&1";
  SampleRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), read);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The sample's output for a failure message. Its "[  SKIPPED ]" lines are reworded: in this test's
// own output CTest would take them for a skip of this test.
std::string Shown(std::string output) {
  const std::string marker = "[  SKIPPED ]";
  for (auto at = output.find(marker); at != std::string::npos; at = output.find(marker, at)) {
    output.replace(at, marker.size(), "[ sample skipped ]");
  }
  return output;
}

struct PolicyCase {
  const char* name;
  const char* filter;
  const char* allowList;  // the allow-list file's content
  int exitCode;
  const char* said;  // a piece of the program's output
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class SkipPolicyCase : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(SkipPolicyCase, DecidesTheProgramsResult) {
  const PolicyCase& c = GetParam();
  ScratchFolder folder("skip-policy");
  std::ofstream(folder / "AllowedSkips.txt") << c.allowList;
  SampleRun run = RunSample(c.filter, folder / "AllowedSkips.txt");
  EXPECT_EQ(run.exitCode, c.exitCode) << Shown(run.output);
  EXPECT_NE(run.output.find(c.said), std::string::npos) << "expected \"" << c.said << "\" in:\n" << Shown(run.output);
  // CTest counts a test whose output says "[  SKIPPED ]" as skipped, whatever its exit code.
  if (c.exitCode != 0) {
    EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << Shown(run.output);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SkipPolicy, SkipPolicyCase,
    ::testing::Values(
        PolicyCase{"ExceptionInSetUpTestSuiteFails", "SetUpThrows.*", "", 1,
                   "SetUpThrows.Runs did not run: the set-up of its test suite failed"},
        PolicyCase{"ExceptionInSetUpTestSuiteIsNamed", "SetUpThrows.*", "", 1,
                   "the scratch folder could not be made"},
        PolicyCase{"FailedAssertionInSetUpTestSuiteFails", "SetUpFails.*", "", 1,
                   "SetUpFails.Runs did not run: the set-up of its test suite failed"},
        PolicyCase{"SkipNotAllowedFails", "Skips.*", "# nothing allowed\n", 1,
                   "Skips.WithAReason was skipped (nothing to test here) and is not an allowed skip"},
        PolicyCase{"SkipOfAnotherTestAllowedFails", "Skips.*", "Passes.Always it never runs here\n", 1,
                   "Skips.WithAReason was skipped"},
        PolicyCase{"AllowedSkipPassesAndSaysWhy", "Skips.*", "Skips.WithAReason the sample needs it\n", 0,
                   "Allowed skip: the sample needs it"},
        PolicyCase{"AllowedSkipWithoutAReasonFails", "Skips.*", "Skips.WithAReason\n", 1, "gives no reason"},
        PolicyCase{"TestThatRunsPasses", "Passes.*", "", 0, "[  PASSED  ] 1 test"}),
    [](const ::testing::TestParamInfo<PolicyCase>& param) { return std::string(param.param.name); });

TEST(SkipPolicy, MissingAllowListFails) {
  ScratchFolder folder("skip-policy");
  SampleRun run = RunSample("Passes.*", folder / "missing.txt");
  EXPECT_EQ(run.exitCode, 1) << Shown(run.output);
  EXPECT_NE(run.output.find("cannot read the list of allowed skips"), std::string::npos) << Shown(run.output);
}

}  // namespace
