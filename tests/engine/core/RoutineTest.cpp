/*
 * Tests coroutine routines and delayed calls run by a World. StartRoutine runs a routine up to its
 * first suspension at once; later steps come after the updates of each frame, and due delayed
 * calls follow the routines. Runner stamps its journal entries with the frame number, so the
 * expected journals show both order and timing. Work done before the first frame carries the stamp
 * @0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::StepFrame;

namespace {

// A component whose routines write into a journal with the frame they ran in.
class Runner : public Component {
 public:
  explicit Runner(Journal& j) : j_(&j) {}
  void Note(const std::string& what) { j_->push_back(what + "@" + std::to_string(world().time().frameCount)); }

  // Writes count + 1 entries, the last one frame after the loop's final note: Frames("r", 2) gives
  // r0, r1 and rend in three successive frames. The tag is taken by value because the coroutine
  // reads it after the caller's argument is gone.
  Routine Frames(std::string tag, int count) {
    for (int i = 0; i < count; ++i) {
      Note(tag + std::to_string(i));
      co_await NextFrame();
    }
    Note(tag + "end");
  }
  Routine Seconds(float s) {
    Note("wait");
    co_await WaitSeconds(s);
    Note("waited");
  }
  Routine Until(std::shared_ptr<bool> flag) {
    // A named local lives in the coroutine's frame across the suspension, and its copy of the
    // shared pointer keeps the flag alive while the test changes it.
    auto raised = [flag] { return *flag; };
    co_await WaitUntil(raised);
    Note("flag");
  }
  Routine Parent() {
    Note("parent begins");
    co_await Frames("child", 2);
    Note("parent ends");
  }
  // Finishes without ever suspending, the case where the awaiting parent has nothing to wait for.
  Routine ImmediateChild() { co_return; }
  Routine ParentOfImmediate() {
    co_await ImmediateChild();
    Note("parent went on");
  }
  Routine Throwing() {
    // Suspends first, so that the exception arises while the world resumes the routine and not
    // inside StartRoutine.
    co_await NextFrame();
    throw std::runtime_error("bad step");
  }
  Routine DeactivatesOwnNode() {
    Note("before");
    node().SetActive(false);  // ends this very routine once it suspends
    co_await NextFrame();
    Note("never");
  }
  // Marks where the update pass ran; tests that care just about routines disable the component to
  // keep these entries out.
  void Update() override { Note("update"); }

 private:
  Journal* j_;
};

// Member order matters: node and runner are initialized from world, and the journal is declared
// first so that it outlives the components that point to it.
struct Fixture {
  Journal j;
  World world;
  Ref<Node> node = world.CreateNode("R");
  Ref<Runner> runner = node->AddComponent<Runner>(j);
};

}  // namespace

// The component stays enabled so that its update entries show each later step coming after that
// frame's Update. The third step writes "rend", and frame 4 adds nothing but its update.
TEST(Routines, FirstStepRunsInsideStartThenOnePerFrameAfterUpdates) {
  Fixture f;
  f.world.BeginFrame(0.1f);
  f.runner->StartRoutine(f.runner->Frames("r", 2));
  EXPECT_EQ(f.j, (Journal{"r0@1"}));
  f.world.RunUpdates();
  f.world.RunRoutines();  // not again in the frame it started in
  f.world.EndFrame();
  StepFrame(f.world, 0.1f);
  StepFrame(f.world, 0.1f);
  StepFrame(f.world, 0.1f);
  EXPECT_EQ(f.j, (Journal{"r0@1", "update@1", "update@2", "r1@2", "update@3", "rend@3", "update@4"}));
}

TEST(Routines, ResumeInStartOrder) {
  Fixture f;
  f.runner->StartRoutine(f.runner->Frames("a", 1));
  f.runner->StartRoutine(f.runner->Frames("b", 1));
  f.runner->SetEnabled(false);  // routines keep running while their component is disabled
  f.j.clear();
  StepFrame(f.world);
  EXPECT_EQ(f.j, (Journal{"aend@1", "bend@1"}));
}

// Four steps of 0.25 reach 1.0 exactly, while three of 0.3 stop at 0.9 and need a fourth. Sixty
// steps of 1/60 must finish in frame 60, so rounding in the sum may not cost an extra frame. A
// wait of 0 still suspends until the next frame.
TEST(Routines, WaitSecondsUsesGameTimeExactly) {
  struct Case {
    float dt;
    float wait;
    std::string resumedIn;
  };
  for (const Case& c : {Case{0.25f, 1.0f, "waited@4"}, Case{1.f / 60.f, 1.0f, "waited@60"},
                        Case{0.5f, 0.0f, "waited@1"}, Case{0.3f, 1.0f, "waited@4"}}) {
    Fixture f;
    f.runner->SetEnabled(false);
    f.runner->StartRoutine(f.runner->Seconds(c.wait));
    // Stops once the second entry, "waited", is there; the limit of 100 frames ends the loop if
    // the routine never resumes.
    for (int i = 0; i < 100 && f.j.size() < 2; ++i) StepFrame(f.world, c.dt);
    ASSERT_EQ(f.j.size(), 2u);
    EXPECT_EQ(f.j[1], c.resumedIn) << "dt " << c.dt << " wait " << c.wait;
  }
}

TEST(Routines, WaitUntilChecksAfterUpdates) {
  Fixture f;
  f.runner->SetEnabled(false);
  auto flag = std::make_shared<bool>(false);
  f.runner->StartRoutine(f.runner->Until(flag));
  StepFrame(f.world);
  StepFrame(f.world);
  *flag = true;
  StepFrame(f.world);
  EXPECT_EQ(f.j, (Journal{"flag@3"}));
}

// The child's last step and the parent's continuation share frame 2. A child that never suspends
// costs no frame at all: the parent goes on inside StartRoutine, still at @2.
TEST(Routines, ParentResumesInTheFrameItsChildFinishes) {
  Fixture f;
  f.runner->SetEnabled(false);
  f.runner->StartRoutine(f.runner->Parent());
  StepFrame(f.world);
  StepFrame(f.world);
  EXPECT_EQ(f.j, (Journal{"parent begins@0", "child0@0", "child1@1", "childend@2", "parent ends@2"}));
  f.j.clear();
  f.runner->StartRoutine(f.runner->ParentOfImmediate());
  EXPECT_EQ(f.j, (Journal{"parent went on@2"}));
}

// Destruction takes effect at the end of the frame, so r1 is still written, whereas deactivation
// ends the routine at once.
TEST(Routines, EndWithDestructionOrDeactivationOfTheirNode) {
  {
    Fixture f;
    f.runner->SetEnabled(false);
    auto id = f.runner->StartRoutine(f.runner->Frames("r", 5));
    f.world.Destroy(f.node);
    StepFrame(f.world);  // the routine still runs in the frame of the request
    EXPECT_FALSE(f.world.routines().IsRunning(id));
    StepFrame(f.world);
    EXPECT_EQ(f.j, (Journal{"r0@0", "r1@1"}));
  }
  {
    Fixture f;
    f.runner->SetEnabled(false);
    f.runner->StartRoutine(f.runner->Frames("r", 5));
    f.node->SetActive(false);
    f.node->SetActive(true);  // reactivation does not bring it back
    StepFrame(f.world);
    EXPECT_EQ(f.j, (Journal{"r0@0"}));
  }
  {
    Fixture f;
    f.runner->SetEnabled(false);
    f.runner->StartRoutine(f.runner->DeactivatesOwnNode());
    StepFrame(f.world);
    EXPECT_EQ(f.j, (Journal{"before@0"}));
    EXPECT_EQ(f.world.routines().runningCount(), 0u);
  }
}

// The returned id 0 stands for no routine. The empty journal shows that calling Frames merely
// creates the coroutine; its body does not begin until it is started.
TEST(Routines, StartingOnAnInactiveNodeIsAnError) {
  Fixture f;
  f.node->SetActive(false);
  LogCapture log;
  EXPECT_EQ(f.runner->StartRoutine(f.runner->Frames("r", 1)), 0u);
  EXPECT_TRUE(f.j.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the node 'R' is inactive"));
}

TEST(Routines, StopRoutineAndExceptions) {
  Fixture f;
  f.runner->SetEnabled(false);
  auto id = f.runner->StartRoutine(f.runner->Frames("r", 5));
  f.runner->StopRoutine(id);
  LogCapture log;
  f.runner->StartRoutine(f.runner->Throwing());
  StepFrame(f.world);
  // A second frame shows that the failed routine is not resumed again.
  StepFrame(f.world);
  EXPECT_EQ(f.j, (Journal{"r0@0"}));
  EXPECT_TRUE(log.Has(LogLevel::Error, "A routine stopped with an error: bad step"));
  EXPECT_EQ(f.world.routines().runningCount(), 0u);
}

namespace {
// A free function with no component behind it, so no node's destruction or deactivation can end
// it.
Routine Unowned(Journal* j, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  j->push_back("unowned done");
}
}  // namespace

TEST(Routines, UnownedRoutinesSurviveSceneLoads) {
  Journal j;
  World world;
  world.RegisterScene("S", [](World& w) { w.CreateNode("n"); });
  world.routines().Start(Unowned(&j, 2));
  world.LoadScene("S");
  StepFrame(world);
  StepFrame(world);
  EXPECT_EQ(j, (Journal{"unowned done"}));
}

// Calls with no delay run before Invoke returns. After 0.2 s nothing else is due; the next step
// reaches 0.6 s, past both 0.25 and 0.5, and due time then decides, although "late" was asked for
// first.
TEST(DelayedCalls, ZeroOrNegativeDelayRunsAtOnceOthersWhenDue) {
  Journal j;
  World world;
  world.routines().Invoke([&] { j.push_back("now"); }, 0);
  world.routines().Invoke([&] { j.push_back("negative"); }, -1);
  EXPECT_EQ(j, (Journal{"now", "negative"}));
  world.routines().Invoke([&] { j.push_back("late"); }, 0.5f);
  world.routines().Invoke([&] { j.push_back("early"); }, 0.25f);
  world.routines().Invoke([&] { j.push_back("early too"); }, 0.25f);
  auto cancelled = world.routines().Invoke([&] { j.push_back("cancelled"); }, 0.25f);
  world.routines().CancelInvoke(cancelled);
  StepFrame(world, 0.2f);
  EXPECT_EQ(j.size(), 2u);
  StepFrame(world, 0.4f);  // both due in the same frame: earliest first, then in order asked
  EXPECT_EQ(j, (Journal{"now", "negative", "early", "early too", "late"}));
  EXPECT_EQ(world.routines().pendingInvokeCount(), 0u);
}

// Both fall due in frame 1, and the routine goes first even though the delayed call was asked for
// earlier.
TEST(DelayedCalls, RunAfterRoutinesInTheFrame) {
  Fixture f;
  f.runner->SetEnabled(false);
  f.world.routines().Invoke([&] { f.j.push_back("delayed"); }, 0.01f);
  f.runner->StartRoutine(f.runner->Frames("r", 1));
  StepFrame(f.world, 0.1f);
  EXPECT_EQ(f.j, (Journal{"r0@0", "rend@1", "delayed"}));
}

// A capturing lambda written as a coroutine would read its captures after they are gone; the
// promise refuses such a first argument at compile time. These checks pin the rule down.
namespace {
int g_value = 0;
// Reads a global, which needs no capture, so the lambda object holds no state that could vanish.
auto g_captureless = [] { return g_value; };
auto g_capturing = [value = 3] { return value; };
}  // namespace
static_assert(!engine::detail::StatefulCallable<decltype(g_captureless)>, "a captureless lambda is safe");
static_assert(engine::detail::StatefulCallable<decltype(g_capturing)>, "a capturing lambda is refused");
// A string holds state but cannot be called, so it is accepted; the rule needs both properties.
static_assert(!engine::detail::StatefulCallable<std::string>, "a value parameter is fine");
static_assert(!engine::detail::StatefulCallable<int>);
