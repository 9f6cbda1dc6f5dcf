// The ring round a dot: it spins half a degree per frame, grows over 0.1 s when its dot becomes
// the pivot and shrinks away when the dot stops being the pivot.

#include "game/play/Ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "game/play/DotObject.h"
#include "game/play/DotTemplates.h"

namespace pivot {
namespace {

// Dividing by the 0.1 s duration gives steps of 0.25, so a full change takes four frames and the
// expected scales below are plain quarters.
constexpr float kDt = 0.025f;  // a quarter of the ring's change per frame

// Each test gets its own world with one dot and the ring found among its children. Nothing moves
// until Frame() is called, so a scale can be predicted from the number of frames run.
class RingTest : public testing::Test {
 protected:
  RingTest() {
    // Registration has to come first, since Instantiate looks the dot up by its template path.
    RegisterDotTemplates(world, PlaceholderDotContent());
    dot = world.Instantiate(kDotTemplatePath)->GetComponent<DotObject>();
    ring = dot->GetComponentInChildren<Ring>();
  }
  void Frame(float dt = kDt) {
    world.BeginFrame(dt);
    world.RunUpdates();
    world.EndFrame();
  }
  float Scale() const { return ring->node().localScale().x; }

  engine::World world;
  engine::Ref<DotObject> dot;
  engine::Ref<Ring> ring;
};

TEST_F(RingTest, TheTemplateJoinsTheRingToItsDot) {
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->dot, dot);
  EXPECT_NE(&ring->node(), &dot->node());
  EXPECT_FLOAT_EQ(ring->scaleduration, 0.1f);
  EXPECT_TRUE(ring->modeflag);
}

TEST_F(RingTest, SpinsHalfADegreeClockwisePerFrameWhateverTheFrameTime) {
  ring->node().SetLocalEulerAngles({0, 0, 10});
  // Three frames of unequal length turn the ring 3 * 0.5 = 1.5 degrees, from 10 down to 8.5; a
  // spin scaled by dt would miss that.
  for (float dt : {0.001f, 0.1f, 1.f / 60.f}) Frame(dt);
  EXPECT_FLOAT_EQ(ring->node().localEulerAngles().z, 8.5f);
}

TEST_F(RingTest, ANewRingWhoseDotIsNotThePivotShrinksFromOneToNothing) {
  std::vector<float> scales;
  for (int k = 0; k < 6; ++k) {
    Frame();
    scales.push_back(Scale());
  }
  // The first frame already counts: 1 - 0.025 / 0.1 = 0.75. The last two entries check that the
  // scale holds at zero instead of going negative.
  const float expected[] = {0.75f, 0.5f, 0.25f, 0.f, 0.f, 0.f};
  for (size_t k = 0; k < scales.size(); ++k) EXPECT_NEAR(scales[k], expected[k], 1e-5f) << k;
  EXPECT_FALSE(ring->modeflag);
  EXPECT_EQ(ring->node().localScale(), (engine::Vec3{0, 0, 0}));
}

TEST_F(RingTest, GrowsToTwoMinusTheDotsScaleWhenTheDotBecomesThePivot) {
  struct Case {
    float dotScale, fullSize;
  };
  for (const Case& c : {Case{1.f, 1.f}, Case{0.5f, 1.5f}, Case{1.25f, 0.75f}}) {
    dot->node().SetLocalScale({c.dotScale, c.dotScale, 1});
    // Clearing the flag and running the shrink out makes the next assignment a real role change in
    // every case, as the previous case left the dot chosen.
    dot->ischosen = false;
    for (int k = 0; k < 5; ++k) Frame();  // hidden
    dot->ischosen = true;
    Frame();
    Frame();
    EXPECT_NEAR(Scale(), c.fullSize / 2, 1e-5f) << c.dotScale;  // halfway after 0.05 s
    for (int k = 0; k < 3; ++k) Frame();
    EXPECT_NEAR(Scale(), c.fullSize, 1e-5f) << c.dotScale;
    engine::Vec3 s = ring->node().localScale();
    EXPECT_NEAR(s.y, c.fullSize, 1e-5f);
    EXPECT_NEAR(s.z, c.fullSize, 1e-5f);
  }
}

// Carrying on from the current scale would give 0.25 after the first switch back and 1 after the
// second, instead of 0.75 and 0.25.
TEST_F(RingTest, ARoleChangeRestartsFromItsFixedStartNotFromTheCurrentScale) {
  for (int k = 0; k < 5; ++k) Frame();
  dot->ischosen = true;
  Frame();
  Frame();  // half grown
  ASSERT_NEAR(Scale(), 0.5f, 1e-5f);
  dot->ischosen = false;
  Frame();
  EXPECT_NEAR(Scale(), 0.75f, 1e-5f);  // shrinking always starts from 1
  dot->ischosen = true;
  Frame();
  EXPECT_NEAR(Scale(), 0.25f, 1e-5f);  // growing always starts from 0
}

// The template's modeflag is already true, so a dot chosen before the first frame presents no
// change of role and no growth starts.
TEST_F(RingTest, ARingWhoseDotIsAlreadyThePivotOnItsFirstFrameStaysAtZero) {
  dot->ischosen = true;
  Frame();
  Frame();
  EXPECT_EQ(Scale(), 0.f);
  EXPECT_TRUE(ring->modeflag);
}

TEST_F(RingTest, AZeroDurationChangesAtOnce) {
  ring->scaleduration = 0;
  Frame();
  EXPECT_EQ(Scale(), 0.f);
  dot->ischosen = true;
  Frame();
  EXPECT_EQ(Scale(), 1.f);
}

}  // namespace
}  // namespace pivot
