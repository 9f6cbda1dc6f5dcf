// A test program for the skip policy's own tests (tests/harness): one suite per way a test can
// end up not running. It is built with every test program's main, and never run by CTest itself.

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class SetUpThrows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { throw std::runtime_error("the scratch folder could not be made"); }
};
TEST_F(SetUpThrows, Runs) { SUCCEED(); }

class SetUpFails : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FAIL() << "the fixture's data is missing"; }
};
TEST_F(SetUpFails, Runs) { SUCCEED(); }

TEST(Skips, WithAReason) { GTEST_SKIP() << "nothing to test here"; }

TEST(Passes, Always) { SUCCEED(); }

}  // namespace
