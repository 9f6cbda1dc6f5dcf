/*
 * Checks rounding, interpolation and seeded random numbers at the inputs where similar
 * implementations differ: exact halves, parameters outside 0 to 1, opposite vectors and empty
 * ranges.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

// Rounding halves away from zero would turn 2.5 into 3 and truncation would turn -2.6 into -2;
// both are ruled out here. The 2.4999 and 2.5001 cases show that just exact halves go to the even
// neighbour.
TEST(Math, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  for (Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-0.5f, 0},
                 Case{-1.5f, -2}, Case{2.4999f, 2}, Case{2.5001f, 3}, Case{-2.6f, -3}}) {
    EXPECT_EQ(math::RoundToEvenInt(c.in), c.out) << c.in;
  }
}

TEST(Math, LerpClampsItsParameter) {
  EXPECT_FLOAT_EQ(math::Lerp(2.f, 4.f, 0.5f), 3.f);
  EXPECT_FLOAT_EQ(math::Lerp(2.f, 4.f, -1.f), 2.f);
  EXPECT_FLOAT_EQ(math::Lerp(2.f, 4.f, 7.f), 4.f);
  EXPECT_EQ(math::Lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 2.f), Color(1, 1, 1, 1));
}

TEST(Math, SlerpTurnsAtAConstantRateAndInterpolatesLength) {
  Vec3 a{1, 0, 0}, b{0, 2, 0};
  Vec3 mid = math::Slerp(a, b, 0.5f);
  EXPECT_NEAR(mid.Length(), 1.5f, 1e-5f);
  EXPECT_NEAR(std::atan2(mid.y, mid.x), math::kPi / 4, 1e-5f);
  Vec3 end = math::Slerp(a, b, 3.f);  // clamped
  EXPECT_NEAR(end.x, 0.f, 1e-5f);
  EXPECT_NEAR(end.y, 2.f, 1e-5f);
  // Opposite vectors leave the plane of the turn open, and a straight blend would shrink to zero
  // length halfway.
  Vec3 opposite = math::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);  // turns through the screen plane
  EXPECT_NEAR(opposite.Length(), 1.f, 1e-5f);
  EXPECT_NEAR(opposite.z, 0.f, 1e-5f);
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    int v = a.Range(3, 7);
    EXPECT_EQ(v, b.Range(3, 7));
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
  }
  EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its lower end
  EXPECT_EQ(a.Range(5, 2), 5);
  Random c(7);
  std::vector<int> seen(4);
  // About 1000 hits per value are expected from 4000 draws; the fixed seed keeps the counts the
  // same on each run.
  for (int i = 0; i < 4000; ++i) ++seen[static_cast<size_t>(c.Range(0, 4))];
  for (int count : seen) EXPECT_GT(count, 800);  // every value comes up
}
