// Rounding of sweep angles to quarter turns and the cell each snapped angle points at.

#include <gtest/gtest.h>

#include <cmath>

#include "game/play/DotObject.h"

namespace pivot {
namespace {

constexpr float h = DotObject::HalfPI;

// A float angle whose quotient by HalfPI is exactly `quotient` (a half), found next to
// quotient * HalfPI, so that the halfway rule is really what is tested.
float AngleWithQuotient(float quotient) {
  float guess = quotient * h;
  for (int step = 0; step < 64; ++step) {
    if (guess / h == quotient) return guess;
    guess = std::nextafter(guess, guess / h < quotient ? INFINITY : -INFINITY);
  }
  ADD_FAILURE() << "no float angle has the quotient " << quotient;
  return guess;
}

TEST(DotSnap, TheConstantsAreSinglePrecisionPi) {
  EXPECT_EQ(DotObject::PI, 3.1415927f);
  EXPECT_EQ(DotObject::HalfPI, 1.5707964f);
  EXPECT_EQ(2 * DotObject::HalfPI, DotObject::PI);
  EXPECT_EQ(DotObject::MAX_CACHE_SIZE, 120);
}

TEST(DotSnap, ExactHalvesGoToTheEvenQuarterTurn) {
  struct Case {
    float quotient;
    float snappedTurns;
  };
  const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {4.5f, 4},
                        {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {-3.5f, -4}};
  for (const Case& c : cases) {
    float angle = AngleWithQuotient(c.quotient);
    EXPECT_EQ(DotObject::SnapAngle(angle), c.snappedTurns * h) << "quotient " << c.quotient;
  }
}

TEST(DotSnap, AnglesNearAQuarterTurnSnapToIt) {
  struct Case {
    float angle;
    float expected;
  };
  const Case cases[] = {
      {0, 0},
      {h, h},
      {0.5f * h * 0.999f, 0},  // just short of the halfway point
      {0.5f * h * 1.001f, h},  // just past it
      {h + 0.49f * h, h},
      {DotObject::PI - 0.3f, DotObject::PI},
      {-h - 0.2f, -h},
      {10 * DotObject::PI + 0.7f, 10 * DotObject::PI},  // angles are never reduced to one turn
  };
  for (const Case& c : cases) EXPECT_EQ(DotObject::SnapAngle(c.angle), c.expected) << c.angle;
}

TEST(DotSnap, CardinalOffsetsCountQuarterTurnsModuloFourBelowZeroToo) {
  struct Case {
    int quarterTurns;
    engine::Vec3 offset;
  };
  const engine::Vec3 up{0, 1, 0}, right{1, 0, 0}, down{0, -1, 0}, left{-1, 0, 0};
  // Negative counts come after more left turns than right ones; -HalfPI points left like 3 * HalfPI.
  const Case cases[] = {{0, up},    {1, right}, {2, down},  {3, left}, {4, up},    {5, right}, {7, left},
                        {42, down}, {-1, left}, {-2, down}, {-3, right}, {-4, up}, {-5, left}, {-8, up}};
  for (const Case& c : cases) {
    float snapped = static_cast<float>(c.quarterTurns) * h;
    EXPECT_EQ(DotObject::CardinalOffset(snapped), c.offset) << c.quarterTurns << " quarter turns";
  }
}

TEST(DotSnap, AnUnsnappedAngleGivesTheOffsetOfItsNearestQuarterTurn) {
  EXPECT_EQ(DotObject::CardinalOffset(h + 0.3f), (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(DotObject::CardinalOffset(AngleWithQuotient(2.5f)), (engine::Vec3{0, -1, 0}));
  EXPECT_EQ(DotObject::CardinalOffset(AngleWithQuotient(-0.5f)), (engine::Vec3{0, 1, 0}));
}

}  // namespace
}  // namespace pivot
