// The frame visits only components that await their Start and started components with an Update
// of their own; these tests pin down that the visits come exactly as when every component was
// looked at: in creation order, judged at the moment of the visit.

#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::Component;
using engine::Ref;
using engine::World;

// A recorder that runs an action in its next Update.
class Actor : public Recorder {
 public:
  using Recorder::Recorder;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    Recorder::Update();
    if (auto action = std::move(onUpdate)) action();
  }
};

// A recorder that can turn its own updates on and off.
class Sleeper : public Recorder {
 public:
  using Recorder::Recorder;
  void Receive(bool receives) { SetReceivesUpdate(receives); }
};

class Quiet : public Component {};

class NoOverride : public Quiet {};
class PublicOverride : public Component {
 public:
  void Update() override {}
};
class ProtectedOverride : public Component {
 protected:
  void Update() override {}
};
class InheritsOverride : public ProtectedOverride {};

static_assert(!Component::OverridesUpdate<Quiet>() && !Component::OverridesUpdate<NoOverride>());
static_assert(Component::OverridesUpdate<PublicOverride>() && Component::OverridesUpdate<ProtectedOverride>() &&
              Component::OverridesUpdate<InheritsOverride>());

Journal UpdatesOf(const Journal& journal) {
  Journal updates;
  for (const std::string& line : journal)
    if (line.find(".Update") != std::string::npos || line.find(".Start") != std::string::npos) updates.push_back(line);
  return updates;
}

struct Rig {
  Journal journal;  // outlives the world, whose teardown still writes into it
  World world;
  Ref<Actor> a = world.CreateNode("a")->AddComponent<Actor>(journal, "a");
  Ref<Recorder> b = world.CreateNode("b")->AddComponent<Recorder>(journal, "b");
  Ref<Recorder> c = world.CreateNode("c")->AddComponent<Recorder>(journal, "c");
  // A frame to start everything; the journal then holds only what comes next.
  Rig() {
    StepFrame(world);
    journal.clear();
  }
};

TEST(UpdateList, ChangesMadeByAnUpdateCountForLaterComponentsInTheSameFrame) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> before;  // before the frame
    std::function<void(Rig&)> action;  // in a's Update
    Journal expected;                  // Start and Update calls of the frame and the next one
  };
  const Case cases[] = {
      {"b disabled by a is not updated", nullptr, [](Rig& r) { r.b->SetEnabled(false); },
       {"a.Update", "c.Update", "a.Update", "c.Update"}},
      {"b's node deactivated by a", nullptr, [](Rig& r) { r.b->node().SetActive(false); },
       {"a.Update", "c.Update", "a.Update", "c.Update"}},
      {"b enabled again by a is updated in the same frame", [](Rig& r) { r.b->SetEnabled(false); },
       [](Rig& r) { r.b->SetEnabled(true); }, {"a.Update", "b.Update", "c.Update", "a.Update", "b.Update", "c.Update"}},
      {"b destroyed by a is still updated in this frame, not in the next",
       nullptr, [](Rig& r) { r.world.Destroy(r.b); }, {"a.Update", "b.Update", "c.Update", "a.Update", "c.Update"}},
      {"a component added by a starts in the next frame", nullptr,
       [](Rig& r) { r.world.CreateNode("d")->AddComponent<Recorder>(r.journal, "d"); },
       {"a.Update", "b.Update", "c.Update", "d.Start", "a.Update", "b.Update", "c.Update", "d.Update"}},
  };
  for (const Case& k : cases) {
    Rig rig;
    if (k.before) k.before(rig);
    rig.a->onUpdate = [&] { k.action(rig); };
    StepFrame(rig.world);
    StepFrame(rig.world);
    EXPECT_EQ(UpdatesOf(rig.journal), k.expected) << k.what;
  }
}

TEST(UpdateList, ADisabledComponentThatNeverStartedStartsWhenEnabled) {
  Journal journal;
  World world;
  auto late = world.CreateNode("late")->AddComponent<Recorder>(journal, "late");
  late->SetEnabled(false);
  auto early = world.CreateNode("early")->AddComponent<Recorder>(journal, "early");
  StepFrame(world);
  EXPECT_EQ(world.awaitingStartCount(), 1u);
  late->SetEnabled(true);
  journal.clear();
  StepFrame(world);
  // Made first, started last: it is still updated in creation order.
  EXPECT_EQ(UpdatesOf(journal), (Journal{"late.Start", "late.Update", "early.Update"}));
  EXPECT_EQ(world.awaitingStartCount(), 0u);
}

TEST(UpdateList, OnlyComponentsWithAnUpdateOfTheirOwnAreVisited) {
  Journal journal;
  World world;
  for (int i = 0; i < 100; ++i) world.CreateNode("quiet")->AddComponent<Quiet>();
  world.CreateNode("busy")->AddComponent<Recorder>(journal, "busy");
  StepFrame(world);
  EXPECT_EQ(world.liveComponentCount(), 101u);
  EXPECT_EQ(world.updatingCount(), 1u);
  EXPECT_EQ(world.awaitingStartCount(), 0u);
}

TEST(UpdateList, AComponentCanStopAndResumeItsUpdates) {
  Journal journal;
  World world;
  auto a = world.CreateNode("a")->AddComponent<Actor>(journal, "a");
  auto sleeper = world.CreateNode("s")->AddComponent<Sleeper>(journal, "s");
  sleeper->Receive(false);  // before it started: it starts, but is never updated
  StepFrame(world);
  EXPECT_EQ(UpdatesOf(journal), (Journal{"a.Start", "s.Start", "a.Update"}));
  EXPECT_EQ(world.updatingCount(), 1u);
  // Turned back on by an Update made before it: updated in the same frame.
  a->onUpdate = [&] { sleeper->Receive(true); };
  journal.clear();
  StepFrame(world);
  EXPECT_EQ(UpdatesOf(journal), (Journal{"a.Update", "s.Update"}));
  sleeper->Receive(false);
  journal.clear();
  StepFrame(world);
  EXPECT_EQ(UpdatesOf(journal), (Journal{"a.Update"}));
  // Destroyed while out of the list: nothing is left behind.
  world.Destroy(sleeper);
  StepFrame(world);
  EXPECT_EQ(world.updatingCount(), 1u);
}

}  // namespace
}  // namespace enginetest
