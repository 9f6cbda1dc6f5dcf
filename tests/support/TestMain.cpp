// The main of every test program: GoogleTest's, plus the skip policy (tests/support/SkipPolicy.h),
// so that a test that did not run fails the program instead of passing unseen.
//
// The allow-list is tests/AllowedSkips.txt in the source tree; --pivot_allowed_skips=FILE names
// another one (the policy's own tests use that).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/SkipPolicy.h"

#ifndef PIVOT_ALLOWED_SKIPS
#error "PIVOT_ALLOWED_SKIPS must name the list of allowed skips (tests/AllowedSkips.txt)"
#endif

namespace {

// The value of --pivot_allowed_skips=FILE, taken out of the arguments; the default otherwise.
std::string TakeAllowListArgument(int& argc, char** argv) {
  const char* flag = "--pivot_allowed_skips=";
  std::string file = PIVOT_ALLOWED_SKIPS;
  int kept = 1;
  for (int k = 1; k < argc; ++k) {
    if (std::strncmp(argv[k], flag, std::strlen(flag)) == 0) {
      file = argv[k] + std::strlen(flag);
    } else {
      argv[kept++] = argv[k];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string allowList = TakeAllowListArgument(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  std::unique_ptr<::testing::TestEventListener> printer(listeners.Release(listeners.default_result_printer()));
  // GoogleTest owns the listeners it is given and deletes them when the program ends.
  auto* policy = new pivot::testing::SkipPolicy(allowList, std::move(printer));
  listeners.Append(policy);
  const int status = RUN_ALL_TESTS();
  for (const std::string& problem : policy->allowListProblems()) std::printf("[  FAILED  ] %s\n", problem.c_str());
  std::fflush(stdout);
  return status != 0 || policy->failed() ? 1 : 0;
}
