/*
 * Checks the order and the number of callbacks a component receives over its life. Awake and
 * OnEnable run inside AddComponent when the node is active, Start and Update run in the frame's
 * update pass, and OnDisable and OnDestroy close the sequence. Recorder components write each call
 * into a Journal, StepFrame runs one whole frame, and clearing the journal between steps narrows a
 * check to the calls that follow.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;
using enginetest::StepFrame;

TEST(Lifecycle, CallbacksComeInOrderAcrossFrames) {
  Journal j;
  World world;
  auto node = world.CreateNode("A");
  node->AddComponent<Recorder>(j, "a");
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));  // at once, on an active node
  StepFrame(world);
  StepFrame(world);
  world.Destroy(node);
  // The five so far are Awake, OnEnable, Start and two Updates. The frame that carries out the
  // request still adds a third Update before OnDisable and OnDestroy.
  EXPECT_EQ(j.size(), 5u);  // nothing until the end of the frame
  StepFrame(world);
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.Update",
                        "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, DisablingAndEnablingCallsOnDisableAndOnEnableOnly) {
  Journal j;
  World world;
  auto node = world.CreateNode("A");
  auto rec = node->AddComponent<Recorder>(j, "a");
  StepFrame(world);
  j.clear();
  rec->SetEnabled(false);
  StepFrame(world);  // no Update while disabled
  rec->SetEnabled(true);
  StepFrame(world);  // no second Start
  rec->SetEnabled(true);  // no change, no call
  EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

// The child's own flag stays true while its parent is inactive; the combined state decides when it
// wakes. Awake and Start happen once, so switching the parent off and on again adds just OnDisable
// and OnEnable.
TEST(Lifecycle, ComponentOnInactiveNodeWakesOnFirstActivation) {
  Journal j;
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  parent->SetActive(false);
  child->AddComponent<Recorder>(j, "c");
  StepFrame(world);
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  StepFrame(world);
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.OnDisable", "c.OnEnable"}));
}

// Disabling before the first update pass postpones Start without losing it: it comes in the first
// frame after the component is enabled again.
TEST(Lifecycle, DisabledComponentIsAwakeButNotEnabled) {
  Journal j;
  World world;
  auto node = world.CreateNode("A");
  world.BeginFrame(0.1f);
  // Build inside a template-like scope is covered elsewhere; here: disable right after creation.
  auto rec = node->AddComponent<Recorder>(j, "a");
  rec->SetEnabled(false);
  world.RunUpdates();
  world.EndFrame();
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  rec->SetEnabled(true);
  StepFrame(world);
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update"}));
}

// Activating the parent must not wake a child whose own flag is off.
TEST(Lifecycle, InactiveChildOfActivatedParentStaysAsleep) {
  Journal j;
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  parent->SetActive(false);
  child->SetActive(false);
  child->AddComponent<Recorder>(j, "c");
  parent->SetActive(true);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->activeInHierarchy());
}

class SpawnsInUpdate : public Component {
 public:
  explicit SpawnsInUpdate(Journal& j) : j_(&j) {}
  void Update() override {
    // Without this guard the second frame would add another Recorder and its calls would mix into
    // the expected journal.
    if (spawned_) return;
    spawned_ = true;
    node().AddComponent<Recorder>(*j_, "late");
  }
  Journal* j_;
  bool spawned_ = false;
};

// The new component gets Awake and OnEnable inside the AddComponent call, but the update pass
// already under way must leave it out.
TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  Journal j;
  World world;
  auto node = world.CreateNode("A");
  node->AddComponent<SpawnsInUpdate>(j);
  StepFrame(world);
  EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
  StepFrame(world);
  EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST(Lifecycle, ApplicationPauseReachesAwakeComponentsOnActiveNodes) {
  Journal j;
  World world;
  world.CreateNode("A")->AddComponent<Recorder>(j, "a");
  auto hidden = world.CreateNode("B");
  hidden->AddComponent<Recorder>(j, "b");
  // Deactivated after AddComponent, so b is already awake; it misses both calls because its node
  // is inactive, not because it never woke.
  hidden->SetActive(false);
  j.clear();
  world.DeliverApplicationPause(true);
  world.DeliverApplicationPause(false);
  EXPECT_EQ(j, (Journal{"a.Pause", "a.Resume"}));
}

class Throws : public Component {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

// An exception from one component must not end the update pass. The log line carries the node's
// name and the exception's text, and the other node still gets its Update in that frame.
TEST(Lifecycle, FailingCallbackIsLoggedAndTheFrameGoesOn) {
  Journal j;
  World world;
  LogCapture log;
  world.CreateNode("Bad")->AddComponent<Throws>();
  world.CreateNode("Good")->AddComponent<Recorder>(j, "g");
  StepFrame(world);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Update of a component on 'Bad' failed: boom"));
  EXPECT_EQ(j.back(), "g.Update");
}
