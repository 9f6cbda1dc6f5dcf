/*
 * Feeds lists of tap offsets in milliseconds to Calibration::FromTapOffsets and checks what it
 * makes of them. An accepted list gives its median as the offset and no refusal text; a refused
 * one gives no offset and a reason that asks the player to try again.
 */
#include "game/base/Calibration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pivot {
namespace {

// An even number of offsets, alternately `d` late and `d` early of `centre`: their median is
// `centre` and every one is `d` away from it.
std::vector<double> Around(double centre, double d, int taps) {
  // Around(100, 30, 16) gives eight 70s and eight 130s, whose middle two average 100. An odd count
  // would hold one more early tap and move the median to 70.
  std::vector<double> offsets;
  for (int i = 0; i < taps; ++i) offsets.push_back(centre + (i % 2 ? d : -d));
  return offsets;
}

TEST(Calibration, TakesTheMedianOfSteadyTapsAndRefusesTooFewOrUnsteadyOnes) {
  struct Case {
    const char* name;
    std::vector<double> offsetsMs;
    std::optional<double> offsetMs;  // none: refused
    double spreadMs;
    const char* refusal;  // a fragment of the reason
  };
  // The spread is the median distance from the median. In the first case the median is 40 and the
  // sorted distances are 0, 0, 1, 1, 2, 2, 3, 4, 4, so it is 2. Eight taps are enough and seven
  // are not; a spread of exactly 30 still passes.
  const Case cases[] = {
      {"odd count: the middle one", {40, 42, 38, 41, 39, 44, 36, 40, 43}, 40, 2, ""},
      {"even count: the mean of the middle two", {50, 52, 48, 51, 49, 53, 47, 60}, 50.5, 2, ""},
      {"order does not matter", {60, 10, 20, 30, 40, 50, 70, 80}, 45, 20, ""},
      {"a constant latency", std::vector<double>(16, 120), 120, 0, ""},
      {"early taps are negative", std::vector<double>(8, -35), -35, 0, ""},
      {"two stray taps do not move it", {80, 81, 79, 80, 82, 78, 80, 81, 79, 400, -300}, 80, 1, ""},
      {"seven taps", std::vector<double>(7, 80), std::nullopt, 0, "too few taps (7)"},
      {"no taps", {}, std::nullopt, 0, "no taps"},
      {"spread of 30 ms is taken", Around(100, 30, 16), 100, 30, ""},
      {"spread of 31 ms", Around(100, 31, 16), std::nullopt, 31, "too unsteady (spread 31 ms"},
  };
  for (const Case& c : cases) {
    const Calibration calibration = Calibration::FromTapOffsets(c.offsetsMs);
    EXPECT_EQ(calibration.accepted(), c.offsetMs.has_value()) << c.name << ": " << calibration.refusal();
    EXPECT_EQ(calibration.offsetMs(), c.offsetMs) << c.name;
    EXPECT_DOUBLE_EQ(calibration.spreadMs(), c.spreadMs) << c.name;
    EXPECT_EQ(calibration.taps(), static_cast<int>(c.offsetsMs.size())) << c.name;
    if (c.offsetMs) {
      EXPECT_EQ(calibration.refusal(), "") << c.name;
    } else {
      EXPECT_NE(calibration.refusal().find(c.refusal), std::string::npos) << c.name << ": " << calibration.refusal();
      EXPECT_NE(calibration.refusal().find("try again"), std::string::npos) << c.name << ": " << calibration.refusal();
    }
  }
}

}  // namespace
}  // namespace pivot
