/*
 * Pins down when a World really removes nodes and components and which callbacks they hear on the
 * way. Destroy merely files a request; EndFrame carries it out, and from then on each Ref to the
 * removed object tests false. Most tests record callbacks in a Journal through Recorder components
 * and call EndFrame directly, since destruction needs no update pass.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;
using enginetest::StepFrame;

// Calls the frame phases one by one instead of using StepFrame, to look at the refs between the
// request and EndFrame.
TEST(Destruction, IsDeferredToTheEndOfTheFrameAndRefsTurnAbsent) {
  Journal j;
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  Ref<Recorder> rec = child->AddComponent<Recorder>(j, "c");
  world.BeginFrame(0.1f);
  world.Destroy(parent);
  world.RunUpdates();  // still updated in the frame of the request
  EXPECT_TRUE(parent && child && rec);
  EXPECT_TRUE(parent->IsDestroyRequested());
  world.EndFrame();
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(rec);
  EXPECT_EQ(rec, nullptr);
  EXPECT_THROW(rec->tag(), MissingReference);
  EXPECT_EQ(world.rootCount(), 0u);
  EXPECT_EQ(world.liveComponentCount(), 0u);
  EXPECT_EQ(j.back(), "c.OnDestroy");
}

// The tree is walked twice, parent first each time, so during any OnDestroy here the whole tree
// has already been disabled.
TEST(Destruction, WholeTreeHearsOnDisableBeforeAnyOnDestroy) {
  Journal j;
  World world;
  auto parent = world.CreateNode("P");
  parent->AddComponent<Recorder>(j, "p");
  world.CreateNode("C", parent.get())->AddComponent<Recorder>(j, "c");
  j.clear();
  world.Destroy(parent);
  world.EndFrame();
  EXPECT_EQ(j, (Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST(Destruction, ComponentAloneLeavesItsNode) {
  Journal j;
  World world;
  auto node = world.CreateNode("N");
  auto a = node->AddComponent<Recorder>(j, "a");
  auto b = node->AddComponent<Recorder>(j, "b");
  world.Destroy(a);
  world.Destroy(a);  // twice is harmless
  world.EndFrame();
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(node->componentCount(), 1u);
  // Both components have the same type, so finding b shows that a has left the node's list.
  EXPECT_EQ(node->GetComponent<Recorder>(), b);
}

TEST(Destruction, NeverAwokenComponentGetsNoOnDestroy) {
  Journal j;
  World world;
  auto node = world.CreateNode("N");
  // Must come before AddComponent: on an active node Awake would run at once, and OnDestroy would
  // then be due.
  node->SetActive(false);
  node->AddComponent<Recorder>(j, "n");
  world.Destroy(node);
  world.EndFrame();
  EXPECT_TRUE(j.empty());
}

// Files a new request while the world is already carrying out destructions.
class DestroysOtherOnDestroy : public Component {
 public:
  Ref<Node> other;
  void OnDestroy() override { world().Destroy(other); }
};

// EndFrame has to go on until no requests are left; a single pass over those present at its start
// would leave b alive.
TEST(Destruction, DestroyAskedForInOnDestroyHappensInTheSameFrame) {
  World world;
  auto a = world.CreateNode("A");
  auto b = world.CreateNode("B");
  a->AddComponent<DestroysOtherOnDestroy>()->other = b;
  world.Destroy(a);
  world.EndFrame();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST(Destruction, DestroyingAChildAndItsParentInOneFrameIsSafe) {
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  world.Destroy(parent);
  world.Destroy(child);  // already going with its parent: must not be freed twice
  world.EndFrame();
  EXPECT_FALSE(child);
  EXPECT_EQ(world.rootCount(), 0u);
}
