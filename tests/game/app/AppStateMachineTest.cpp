/*
 * Tests two separate state machines. StateMachine is a component whose states are components on
 * its owner's node, registered under enum values; it enables only the current state and keeps a
 * stack of the states entered. plain::StateMachine is a template without nodes that calls the
 * states it is given and remembers one previous state. The tests record Enter, Execute and Exit
 * calls as text and compare the sequence, clearing the record when only later calls matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/app/PlainStateMachine.h"
#include "game/app/StateMachine.h"

using namespace pivot;

namespace {

enum class Screen { A = 0, B = 1, C = 2 };
// Has the same value as Screen::A, so only the enumeration's type can keep the two identifiers
// apart.
enum class Other { A = 0 };

// A machine on its own node with three recording states A, B, C.
struct Machine {
  // The node is passed in as the machine's owner, which ChangeState needs. Registration follows
  // the enum values, so states[0] is A, states[1] B and states[2] C. The delegates capture this,
  // so a Machine must stay where it was built.
  Machine() {
    node = world.CreateNode("StateMachine");
    sm = node->AddComponent<StateMachine>(node);
    for (Screen s : {Screen::A, Screen::B, Screen::C}) {
      const std::string name = std::to_string(static_cast<int>(s));
      states.push_back(sm->AddState(
          s, [this, name](engine::Ref<engine::Node>) { log.push_back("enter " + name); },
          [this, name](engine::Ref<engine::Node>) { log.push_back("exit " + name); }, nullptr));
    }
  }
  // Oldest entry first, each as its enum value in decimal.
  std::vector<std::string> History() const {
    std::vector<std::string> ids;
    for (auto& s : sm->stateStack) ids.push_back(std::to_string(s->stateID()->value()));
    return ids;
  }
  // Declared before the references into it, so that it is destroyed after them.
  engine::World world;
  engine::Ref<engine::Node> node;
  engine::Ref<StateMachine> sm;
  std::vector<engine::Ref<BasicCState>> states;
  std::vector<std::string> log;
};

}  // namespace

// Registration alone enables nothing, and the first change has no state to leave, so the record
// starts with an enter.
TEST(AppStateMachine, OnlyTheCurrentStateIsEnabledAndEachChangeIsRecorded) {
  Machine m;
  for (auto& s : m.states) EXPECT_FALSE(s->enabled());
  m.sm->ChangeState(Screen::A);
  m.sm->ChangeState(Screen::B);
  EXPECT_EQ(m.log, (std::vector<std::string>{"enter 0", "exit 0", "enter 1"}));
  EXPECT_FALSE(m.states[0]->enabled());
  EXPECT_TRUE(m.states[1]->enabled());
  EXPECT_EQ(m.History(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(m.sm->currentStateComp, m.states[1]);
}

// A state that is left stops being the current state's component first: its Exit already sees it
// disabled, and the next state is entered enabled.
TEST(AppStateMachine, TheLeftStateIsDisabledBeforeItsExitRunsAndTheNextEnabledBeforeItsEnter) {
  engine::World world;
  engine::Ref<engine::Node> node = world.CreateNode("StateMachine");
  engine::Ref<StateMachine> sm = node->AddComponent<StateMachine>(node);
  std::vector<std::string> seen;
  // Declared ahead of AddState because the delegates capture them by reference; they are assigned
  // by the time a delegate runs, as registering calls none.
  engine::Ref<BasicCState> a, b;
  auto enabledText = [](const engine::Ref<BasicCState>& s) { return s->enabled() ? "enabled" : "disabled"; };
  a = sm->AddState(
      Screen::A, [&](engine::Ref<engine::Node>) { seen.push_back(std::string("enter A ") + enabledText(a)); },
      [&](engine::Ref<engine::Node>) { seen.push_back(std::string("exit A ") + enabledText(a)); }, nullptr);
  b = sm->AddState(
      Screen::B, [&](engine::Ref<engine::Node>) { seen.push_back(std::string("enter B ") + enabledText(b)); },
      [&](engine::Ref<engine::Node>) { seen.push_back(std::string("exit B ") + enabledText(b)); }, nullptr);
  sm->ChangeState(Screen::A);
  sm->ChangeState(Screen::B);
  sm->ChangeState(Screen::A);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter A enabled", "exit A disabled", "enter B enabled",
                                            "exit B disabled", "enter A enabled"}));
}

// Neither Exit nor Enter runs again, and the history does not gain a second entry for the same
// state.
TEST(AppStateMachine, AskingForTheCurrentStateDoesNothing) {
  Machine m;
  m.sm->ChangeState(Screen::A);
  m.log.clear();
  m.sm->ChangeState(Screen::A);
  EXPECT_TRUE(m.log.empty());
  EXPECT_EQ(m.History().size(), 1u);
}

// The change itself takes place in full; only the stack is left alone. The top of the stack is
// therefore not necessarily the current state.
TEST(AppStateMachine, AChangeWithoutHistoryIsNotRecorded) {
  Machine m;
  m.sm->ChangeState(Screen::A);
  m.sm->ChangeState(Screen::B, false);
  EXPECT_EQ(m.sm->currentState, m.states[1]);
  EXPECT_EQ(m.History(), (std::vector<std::string>{"0"}));
}

// The stack 0, 1, 2 loses its top, and 1 is entered without being pushed again; recording it would
// leave 0, 1, 1. The previous state is the entry below the top.
TEST(AppStateMachine, RevertLeavesTheNewestAndReentersThePreviousWithoutRecordingIt) {
  Machine m;
  for (Screen s : {Screen::A, Screen::B, Screen::C}) m.sm->ChangeState(s);
  EXPECT_EQ(m.sm->GetPreviousState(), m.states[1]);
  m.log.clear();
  m.sm->RevertToPreviousState();
  EXPECT_EQ(m.log, (std::vector<std::string>{"exit 2", "enter 1"}));
  EXPECT_EQ(m.History(), (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(m.states[1]->enabled());
  EXPECT_FALSE(m.states[2]->enabled());
}

// With a single entry there is nothing to go back to, so the current state is neither left nor
// taken off the stack.
TEST(AppStateMachine, WithFewerThanTwoEntriesRevertDoesNothingAndThereIsNoPreviousState) {
  for (int entries : {0, 1}) {
    Machine m;
    if (entries == 1) m.sm->ChangeState(Screen::A);
    m.log.clear();
    m.sm->RevertToPreviousState();
    EXPECT_TRUE(m.log.empty()) << entries;
    EXPECT_FALSE(m.sm->GetPreviousState()) << entries;
    EXPECT_EQ(m.History().size(), static_cast<size_t>(entries));
  }
}

// The refusal returns an empty reference. The component count is compared because each state is a
// component of the node, and a refused one must not stay behind there.
TEST(AppStateMachine, ASecondRegistrationIsRefusedWithTheWarningAndAddsNoComponent) {
  Machine m;
  const size_t components = m.node->componentCount();
  engine::LogCapture log;
  EXPECT_FALSE(m.sm->AddState(Screen::B, nullptr, nullptr, nullptr));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Adding state id conflicting with already existing one, skipping"));
  EXPECT_EQ(m.node->componentCount(), components);
}

// CheckStateIDIsValid answers whether an identifier is registered: Screen::A is, while Other::A
// with the same value is not until it is added.
TEST(AppStateMachine, IdentifiersOfDifferentEnumerationsWithTheSameValueAreDifferentStates) {
  Machine m;
  EXPECT_TRUE(m.sm->CheckStateIDIsValid(Screen::A));
  EXPECT_FALSE(m.sm->CheckStateIDIsValid(Other::A));
  EXPECT_TRUE(m.sm->AddState(Other::A, nullptr, nullptr, nullptr));
}

// The component is added without a node argument and so has no owner. The change stops before it
// touches the current state or the stack.
TEST(AppStateMachine, WithoutAnOwnerAChangeOnlyWarns) {
  engine::World world;
  engine::Ref<StateMachine> sm = world.CreateNode("Loose")->AddComponent<StateMachine>();
  engine::LogCapture log;
  sm->ChangeState(Screen::A);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Trying to use a StateMachine which has no owner set"));
  EXPECT_FALSE(sm->currentState);
  EXPECT_TRUE(sm->stateStack.empty());
}

TEST(AppStateMachine, AnUnregisteredIdentifierIsAnErrorAndTheCurrentStateStays) {
  Machine m;
  // All three states are registered by the fixture, so one is taken out again to get an unknown
  // identifier. The empty record below shows that the lookup happens before the current state is
  // left.
  m.sm->possibleStates.erase(Screen::C);
  m.sm->ChangeState(Screen::A);
  m.log.clear();
  engine::LogCapture log;
  m.sm->ChangeState(Screen::C);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no state is registered under '2'"));
  EXPECT_TRUE(m.log.empty());
  EXPECT_EQ(m.sm->currentState, m.states[0]);
  EXPECT_TRUE(m.states[0]->enabled());
}

// A's Enter switches to B before the outer change has returned. The history reads 0, 1 and not 1,
// 0, so A is recorded before its Enter runs, and the returning outer change must not make A
// current again.
TEST(AppStateMachine, AChangeAskedForInsideEnterRunsAtOnceNestedInTheOuterOne) {
  Machine m;
  m.states[0]->enterDelegate = [&m](engine::Ref<engine::Node>) { m.sm->ChangeState(Screen::B); };
  m.sm->ChangeState(Screen::A);
  EXPECT_EQ(m.sm->currentState, m.states[1]);
  EXPECT_EQ(m.History(), (std::vector<std::string>{"0", "1"}));
  EXPECT_FALSE(m.states[0]->enabled());
}

// Execute is driven by the world's updates, so whole frames are stepped here. A has a delegate too
// but is never entered; a disabled state that still updated would raise its count.
TEST(AppStateMachine, OnlyTheCurrentStateExecutesEachFrame) {
  Machine m;
  int executedA = 0, executedB = 0;
  m.states[0]->executeDelegate = [&](engine::Ref<engine::Node>) { ++executedA; };
  m.states[1]->executeDelegate = [&](engine::Ref<engine::Node>) { ++executedB; };
  m.sm->ChangeState(Screen::B);
  for (int frame = 0; frame < 3; ++frame) {
    m.world.BeginFrame(0.1f);
    m.world.RunUpdates();
    m.world.EndFrame();
  }
  EXPECT_EQ(executedA, 0);
  EXPECT_EQ(executedB, 3);
}

namespace {
// The owner type handed to each state method; it only points to the record the states write to.
struct Counter {
  std::vector<std::string>* log;
};
class Named : public plain::State<Counter*> {
 public:
  explicit Named(std::string n) : name(std::move(n)) {}
  void Enter(Counter* c) override { c->log->push_back("enter " + name); }
  void Execute(Counter* c) override { c->log->push_back("execute " + name); }
  void Exit(Counter* c) override { c->log->push_back("exit " + name); }
  std::string name;
};
}  // namespace

// Configure enters a; asking for a again leaves and re-enters it, unlike the component machine.
// Reverting leaves b for a and makes b the previous state, where the component machine would drop
// the state it left from its stack.
TEST(PlainStateMachine, ChangesAlwaysLeaveAndEnterAndRememberThePreviousState) {
  std::vector<std::string> log;
  Counter counter{&log};
  Named a("a"), b("b");
  plain::StateMachine<Counter*> sm;
  EXPECT_EQ(sm.owner, nullptr);
  sm.Configure(&counter, &a);
  sm.ChangeState(&a);  // no comparison with the current state
  sm.ChangeState(&b);
  sm.Update();
  EXPECT_EQ(sm.GetPreviousState(), &a);
  sm.RevertToPreviousState();
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter a", "exit a", "enter b", "execute b", "exit b",
                                           "enter a"}));
  EXPECT_EQ(sm.PreviousState, &b);
}
