/*
 * Checks how a World swaps scenes and instantiates templates, mostly by comparing a journal of
 * lifecycle calls with the exact order expected. LoadScene only queues a registered builder; the
 * end of the frame removes the old nodes, runs the builder and then wakes what it made, so tests
 * step a frame before they look at the result. Components write through a raw pointer to the
 * journal, which is why a journal is declared before its world and outlives it.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;
using enginetest::StepFrame;

// Records, in Awake, whether its sibling reference was already wired (the scene fully built).
class SeesPeer : public Component {
 public:
  SeesPeer(Journal& j, std::string tag) : j_(&j), tag_(std::move(tag)) {}
  Ref<Node> peer;
  // The suffix depends on whether peer was set by this moment, so the journal itself shows if
  // waking came before or after the wiring.
  void Awake() override { j_->push_back(tag_ + (peer ? ".Awake(peer)" : ".Awake(no peer)")); }
  // Not owned: the test's journal has to outlive the component.
  Journal* j_;
  std::string tag_;
};

TEST(Scenes, WholeSceneIsBuiltBeforeAnyAwake) {
  Journal j;
  World world;
  world.RegisterScene("Two", [&j](World& w) {
    auto a = w.CreateNode("A");
    auto sa = a->AddComponent<SeesPeer>(j, "a");
    j.push_back("built A");
    auto b = w.CreateNode("B");
    auto sb = b->AddComponent<SeesPeer>(j, "b");
    j.push_back("built B");
    // Wiring comes last on purpose: an Awake run from within AddComponent would find peer still
    // empty.
    sa->peer = b;  // wired after both exist, as a scene file would
    sb->peer = a;
  });
  EXPECT_TRUE(world.LoadScene("Two"));
  EXPECT_TRUE(j.empty());  // queued until the end of the frame
  StepFrame(world);
  // Had a been woken as it was added, the journal would begin with "a.Awake(no peer)", ahead of
  // "built A".
  EXPECT_EQ(j, (Journal{"built A", "built B", "a.Awake(peer)", "b.Awake(peer)"}));
  EXPECT_EQ(world.activeSceneName(), "Two");
}

TEST(Scenes, LoadReplacesEverythingButPersistentRoots) {
  Journal j;
  World world;
  world.RegisterScene("Level", [&j](World& w) { w.CreateNode("LevelRoot")->AddComponent<Recorder>(j, "level"); });
  auto keeper = world.CreateNode("Keeper");
  keeper->AddComponent<Recorder>(j, "keeper");
  // Marks the root before the load is carried out; temp gets no such mark and serves as the
  // counterpart.
  world.DontDestroyOnLoad(keeper.get());
  auto temp = world.CreateNode("Temp");
  temp->AddComponent<Recorder>(j, "temp");
  // Drops what adding the two recorders wrote, so the comparison covers the stepped frame alone.
  j.clear();
  world.LoadScene("Level");
  StepFrame(world);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(temp);
  // The old nodes still get their full frame, Start and Update, before temp is torn down. The
  // keeper sees no OnDisable, and the new level is awake and enabled but has to wait for the next
  // frame for its Start.
  EXPECT_EQ(j, (Journal{"keeper.Start", "temp.Start", "keeper.Update", "temp.Update", "temp.OnDisable",
                        "temp.OnDestroy", "level.Awake", "level.OnEnable"}));
  // Loading again destroys the first level's nodes through the same path.
  j.clear();
  world.LoadScene("Level");
  StepFrame(world);
  // The keeper and the second LevelRoot; a count of 3 would mean that the first LevelRoot
  // survived. Loading the same name again counts as a load of its own.
  EXPECT_EQ(world.rootCount(), 2u);
  EXPECT_EQ(world.sceneLoadCount(), 2);
}

TEST(Scenes, UnknownSceneIsAnErrorListingTheRegisteredOnes) {
  World world;
  world.RegisterScene("Empty", [](World&) {});
  world.RegisterScene("MainGame", [](World&) {});
  auto node = world.CreateNode("Stays");
  LogCapture log;
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  // Stepping a frame proves that the refused request left nothing queued: a load would have
  // destroyed the node, which is not persistent.
  StepFrame(world);
  EXPECT_TRUE(node);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"LoadScene failed: no scene named 'Nowhere' is registered; "
                                      "registered scenes: Empty, MainGame"}));
}

TEST(Scenes, LastLoadRequestOfAFrameWins) {
  World world;
  world.RegisterScene("A", [](World& w) { w.CreateNode("a"); });
  world.RegisterScene("B", [](World& w) { w.CreateNode("b"); });
  world.LoadScene("A");
  // Replaces the request for A, which has not been carried out yet.
  world.LoadScene("B");
  StepFrame(world);
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_TRUE(world.FindNode("b"));
  EXPECT_FALSE(world.FindNode("a"));
}

TEST(Scenes, ChildCannotPersistAlone) {
  World world;
  auto parent = world.CreateNode("P");
  auto child = world.CreateNode("C", parent.get());
  LogCapture log;
  world.DontDestroyOnLoad(child.get());
  // Persistence is granted to roots only, so the call leaves the flag unset and warns.
  EXPECT_FALSE(child->persistent());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'C' has a parent"));
}

// Instantiates a template from its Awake: that template wakes during the instantiation.
class SpawnsInAwake : public Component {
 public:
  explicit SpawnsInAwake(Journal& j) : j_(&j) {}
  void Awake() override {
    j_->push_back("spawner.Awake begins");
    // Passing its own node as parent puts the copy below the spawner, hence the path
    // "Spawner/Thing" looked up later.
    world().Instantiate("Prefabs/Thing", &node());
    j_->push_back("spawner.Awake ends");
  }
  Journal* j_;
};

TEST(Templates, TemplateInstantiatedInAwakeWakesDuringTheCall) {
  Journal j;
  World world;
  world.RegisterTemplate("Prefabs/Thing", [&j](World& w) {
    auto root = w.CreateNode("Thing");
    root->AddComponent<Recorder>(j, "thing");
    root->SetLocalPosition({1, 2, 0});
    return root;
  });
  world.RegisterScene("S", [&j](World& w) { w.CreateNode("Spawner")->AddComponent<SpawnsInAwake>(j); });
  world.LoadScene("S");
  StepFrame(world);
  // The scene is already built when the spawner wakes, so nothing holds the copy's Awake back: it
  // runs nested, before Instantiate returns.
  EXPECT_EQ(j, (Journal{"spawner.Awake begins", "thing.Awake", "thing.OnEnable", "spawner.Awake ends"}));
  auto thing = world.FindNode("Spawner/Thing");
  ASSERT_TRUE(thing);
  // Becoming a child of the spawner keeps the local position that the template set.
  EXPECT_EQ(thing->localPosition(), (Vec3{1, 2, 0}));
}

TEST(Templates, TemplatesInstantiatedBySceneBuilderWakeWithTheScene) {
  Journal j;
  World world;
  world.RegisterTemplate("T", [&j](World& w) {
    auto root = w.CreateNode("T");
    root->AddComponent<Recorder>(j, "t");
    return root;
  });
  world.RegisterScene("S", [&j](World& w) {
    w.Instantiate("T");
    j.push_back("scene built");
  });
  world.LoadScene("S");
  // Ending the frame is enough to carry out the load; without the update phases no Start or Update
  // can enter the journal.
  world.EndFrame();
  EXPECT_EQ(j, (Journal{"scene built", "t.Awake", "t.OnEnable"}));
}

TEST(Templates, InstantiateAtPlacesTheRootInWorldSpace) {
  World world;
  world.RegisterTemplate("T", [](World& w) { return w.CreateNode("T"); });
  auto parent = world.CreateNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  auto node = world.Instantiate("T", Vec3{3, 4, 0}, Quat::Identity(), parent.get());
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), parent);
  EXPECT_EQ(node->position(), (Vec3{3, 4, 0}));
  // The given position is in world space, so the local x is 3 - 10 = -7. Taken as local, it would
  // have put the node at x = 13.
  EXPECT_EQ(node->localPosition(), (Vec3{-7, 4, 0}));
}

TEST(Templates, UnknownTemplateIsAnErrorListingTheRegisteredOnes) {
  World world;
  world.RegisterTemplate("Prefabs/Dot", [](World& w) { return w.CreateNode("Dot"); });
  LogCapture log;
  EXPECT_FALSE(world.Instantiate("Prefabs/Nope"));
  // The failed call leaves no half-made root behind.
  EXPECT_EQ(world.rootCount(), 0u);
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "Instantiate failed: no template registered at 'Prefabs/Nope'; registered templates: Prefabs/Dot"));
}

TEST(Templates, InstantiatingUnderAnInactiveParentDefersAwake) {
  Journal j;
  World world;
  world.RegisterTemplate("T", [&j](World& w) {
    auto root = w.CreateNode("T");
    root->AddComponent<Recorder>(j, "t");
    return root;
  });
  auto hidden = world.CreateNode("Hidden");
  hidden->SetActive(false);
  world.Instantiate("T", hidden.get());
  EXPECT_TRUE(j.empty());
  // Activating the parent wakes the waiting child at once, with no frame stepped in between.
  hidden->SetActive(true);
  EXPECT_EQ(j, (Journal{"t.Awake", "t.OnEnable"}));
}

TEST(Scenes, AWorldGoingAwayBuildsNoSceneThatWasStillQueued) {
  // Declared outside the block because the builder refers to it and the check comes after the
  // world is gone.
  bool built = false;
  {
    World world;
    world.RegisterScene("Late", [&built](World&) { built = true; });
    world.CreateNode("Root");
    // No frame ends after this, so the request is still queued when the world is destroyed.
    world.LoadScene("Late");
  }
  EXPECT_FALSE(built);
}
