/*
 * Checks that nodes turn local position, rotation and scale into world values and back, through
 * parents, reparenting and later changes. The expected values are worked out by hand from simple
 * angles, and most are compared with a small tolerance because rotations round.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldFollowsTheParentChain) {
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});  // counterclockwise
  parent->SetLocalScale({2, 2, 1});
  child->SetLocalPosition({1, 0, 0});
  // Scale, then rotate, then move: (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0).
  ExpectNear(child->position(), {10, 2, 0});
  ExpectNear(child->eulerAngles(), {0, 0, 90});
  parent->SetLocalPosition({0, 0, 0});  // the cached world matrix must follow
  ExpectNear(child->position(), {0, 2, 0});
  // Less the child's position this is (0,2,0); turned back by 90 degrees it is (2,0,0), and
  // divided by the scale (1,0,0).
  ExpectNear(child->InverseTransformPoint({0, 4, 0}), {1, 0, 0});  // into the child's own frame
}

TEST(Transform, WorldPositionAndRotationCanBeSet) {
  World world;
  auto parent = world.CreateNode("P");
  parent->SetLocalPosition({5, 5, 0});
  parent->SetLocalEulerAngles({0, 0, 45});
  auto child = world.CreateNode("C", parent.get());
  child->SetPosition({1, 2, 0});
  ExpectNear(child->position(), {1, 2, 0});
  child->SetEulerAngles({0, 0, 30});
  ExpectNear(child->eulerAngles(), {0, 0, 30});
  // 30 - 45 = -15, which is reported as 345.
  ExpectNear(child->localEulerAngles(), {0, 0, 345});
}

TEST(Transform, ReparentingKeepsWorldPlacementOrLocalValues) {
  World world;
  auto a = world.CreateNode("A");
  a->SetLocalPosition({3, 0, 0});
  a->SetLocalEulerAngles({0, 0, 90});
  auto b = world.CreateNode("B");
  b->SetLocalPosition({0, 1, 0});
  b->SetParent(a.get());  // world position stays
  ExpectNear(b->position(), {0, 1, 0});
  ExpectNear(b->eulerAngles(), {0, 0, 0});
  auto c = world.CreateNode("C");
  c->SetLocalPosition({0, 1, 0});
  c->SetParent(a.get(), false);  // local values stay
  ExpectNear(c->localPosition(), {0, 1, 0});
  // The parent turns (0,1,0) into (-1,0,0) and adds its own x of 3.
  ExpectNear(c->position(), {2, 0, 0});
  EXPECT_EQ(a->Find("C"), c);
  EXPECT_EQ(world.FindNode("A/B"), b);
}

TEST(Transform, CycleIsRefusedWithAnError) {
  World world;
  auto a = world.CreateNode("A");
  auto b = world.CreateNode("B", a.get());
  LogCapture log;
  a->SetParent(b.get());
  // A refused call leaves both ends of the existing link as they were.
  EXPECT_EQ(b->parent(), a);
  EXPECT_FALSE(a->parent());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetParent failed"));
}

TEST(Transform, EulerAnglesKeepTheOtherTwoAxes) {
  World world;
  auto n = world.CreateNode("N");
  n->SetLocalEulerAngles({10, 20, 30});
  // Compared exactly: the angles must come back as set, while the quaternion round trip below may
  // round.
  EXPECT_EQ(n->localEulerAngles(), (Vec3{10, 20, 30}));
  ExpectNear(Quat::FromEuler({10, 20, 30}).ToEuler(), {10, 20, 30});
}
