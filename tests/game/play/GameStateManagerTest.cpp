/*
 * Checks how the state manager registers, switches, updates, saves and restores game states.
 * Journal states stand in for the real ones and append each enter, exit and update to one shared
 * list, so a test can compare the exact order of calls. States are registered and the manager is
 * given its root before a change is asked for; the root is what a state receives on entering.
 * Frames are stepped by hand, so an update appears only where a test runs one.
 */
#include "game/play/GameStateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/play/Game.h"
#include "game/play/GameStateBase.h"

namespace pivot {
namespace {

using State = Game::State;

// Records what the manager asks of it into a shared journal.
class JournalState : public GameStateBase {
 public:
  // The journal is held by reference and belongs to the fixture. The fixture destroys it before
  // the world, so a state must not write to it from its destructor.
  JournalState(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  void Enter(engine::Ref<engine::Node> entity) override {
    // The base call binds the game found on the entity, which game() reads; without it the first
    // test would see null.
    GameStateBase::Enter(entity);
    journal_.push_back("enter " + name_);
  }
  void Exit() override { journal_.push_back("exit " + name_); }
  void Update() override { journal_.push_back("update " + name_); }
  Game* game() const { return gameEntity.get(); }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class GameStateManagerTest : public testing::Test {
 protected:
  GameStateManagerTest() {
    root = world.CreateNode("Game");
    game = root->AddComponent<Game>();
    manager = root->AddComponent<GameStateManager>();
    manager->Configure(root);
    // The order here fixes the indices into states: Init is 0 and Play is 1. Exit is left out on
    // purpose, so that tests can use it as an unregistered id or register their own state under
    // it.
    for (State id : {State::Init, State::Play, State::Pause, State::Failed, State::Won}) {
      auto state = std::make_unique<JournalState>(std::string(EnumeratorName(id)), journal);
      // The raw pointer is taken before the move, because the manager owns the state from then on.
      // AddState returns null when it accepts a state and hands a refused one back.
      states.push_back(state.get());
      EXPECT_EQ(manager->AddState(id, std::move(state)), nullptr);
    }
  }
  void Frame() {
    world.BeginFrame(1.f / 60.f);
    world.RunUpdates();
    world.EndFrame();
  }
  GameState* Registered(State id) const { return manager->GetState(id); }

  engine::World world;
  engine::Ref<engine::Node> root;
  engine::Ref<Game> game;
  engine::Ref<GameStateManager> manager;
  std::vector<JournalState*> states;
  std::vector<std::string> journal;
};

// With no earlier state there is nothing to exit, so the journal holds one entry and the last
// state stays null.
TEST_F(GameStateManagerTest, FirstChangeOnlyEntersAndBindsTheGameRoot) {
  manager->ChangeState(State::Init);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter Init"}));
  EXPECT_EQ(manager->CurrentState(), Registered(State::Init));
  EXPECT_EQ(manager->LastState(), nullptr);
  EXPECT_EQ(manager->CurrentStateId(), StateId(State::Init));
  EXPECT_EQ(states[0]->game(), game.get());
}

TEST_F(GameStateManagerTest, ChangeExitsTheOldStateBeforeEnteringTheNewOne) {
  manager->ChangeState(State::Init);
  manager->ChangeState(State::Play);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter Init", "exit Init", "enter Play"}));
  EXPECT_EQ(manager->LastState(), Registered(State::Init));
}

// Had the second change to Play gone through, the last state would have become Play instead of
// staying Init.
TEST_F(GameStateManagerTest, ChangingToTheCurrentStateDoesNothing) {
  manager->ChangeState(State::Init);
  manager->ChangeState(State::Play);
  journal.clear();
  manager->ChangeState(State::Play);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(manager->LastState(), Registered(State::Init));
}

// The probe asks the manager for the current state from inside its own Enter. It must see itself,
// so the manager has to switch its current pointer before calling Enter.
TEST_F(GameStateManagerTest, TheNewStateIsCurrentWhileItEnters) {
  class Probe : public GameStateBase {
   public:
    explicit Probe(GameStateManager& m) : m_(m) {}
    void Enter(engine::Ref<engine::Node> entity) override {
      GameStateBase::Enter(entity);
      currentDuringEnter = m_.CurrentState();
    }
    void Exit() override {}
    void Update() override {}
    GameState* currentDuringEnter = nullptr;
   private:
    GameStateManager& m_;
  };
  auto probe = std::make_unique<Probe>(*manager);
  Probe* raw = probe.get();
  EXPECT_EQ(manager->AddState(State::Exit, std::move(probe)), nullptr);
  manager->ChangeState(State::Exit);
  EXPECT_EQ(raw->currentDuringEnter, raw);
}

// Of the four frames only the second adds an update: the first has no state, and the last two run
// with playing off. The change to Failed still writes its exit and enter.
TEST_F(GameStateManagerTest, UpdatesTheCurrentStateOnlyWhilePlaying) {
  Frame();  // no current state yet: nothing to update
  manager->ChangeState(State::Play);
  Frame();
  manager->SetIsPlaying(false);
  Frame();
  manager->ChangeState(State::Failed);  // changes still enter and exit while not playing
  Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"enter Play", "update Play", "exit Play", "enter Failed"}));
  EXPECT_FALSE(manager->IsPlaying());
}

TEST_F(GameStateManagerTest, SaveThenRestoreWithoutAChangeDoesNothing) {
  manager->ChangeState(State::Play);
  manager->SaveState();
  journal.clear();
  manager->RestoreState();
  EXPECT_TRUE(journal.empty());
}

// Restoring is an ordinary change: it exits Pause, enters Play again and makes Pause the last
// state.
TEST_F(GameStateManagerTest, RestoreReturnsToTheSavedState) {
  manager->ChangeState(State::Play);
  manager->SaveState();
  manager->ChangeState(State::Pause);
  journal.clear();
  manager->RestoreState();
  EXPECT_EQ(journal, (std::vector<std::string>{"exit Pause", "enter Play"}));
  EXPECT_EQ(manager->LastState(), Registered(State::Pause));
}

// The refused state comes back to the caller without an id, as if it had never been registered,
// while the first keeps both its place and its id.
TEST_F(GameStateManagerTest, SecondRegistrationWarnsAndTheFirstStays) {
  engine::LogCapture log;
  auto second = std::make_unique<JournalState>("second Play", journal);
  auto refused = manager->AddState(State::Play, std::move(second));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Already added state Play"));
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(refused->stateId().has_value());
  EXPECT_EQ(Registered(State::Play), states[1]);
  EXPECT_EQ(states[1]->stateId(), StateId(State::Play));
}

// The lookup must fail before the current state is exited; otherwise the journal would hold an
// exit and the manager would be left between states.
TEST_F(GameStateManagerTest, ChangeToAnUnregisteredIdThrowsAndChangesNothing) {
  manager->ChangeState(State::Play);
  journal.clear();
  try {
    manager->ChangeState(State::Exit);
    FAIL() << "ChangeState to an unregistered state must throw";
  } catch (const UnknownStateError& error) {
    // The text is compared character by character, so a change to the message in the manager needs
    // the same change here and in the next test.
    EXPECT_STREQ(error.what(), "State Exit selectionMode exist in state stack");
  }
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(manager->CurrentState(), Registered(State::Play));
  EXPECT_EQ(manager->LastState(), nullptr);
}

TEST_F(GameStateManagerTest, IdentifiersWithoutANamePrintAsTheirNumber) {
  try {
    manager->ChangeState(static_cast<State>(42));
    FAIL() << "ChangeState to an unregistered state must throw";
  } catch (const UnknownStateError& error) {
    EXPECT_STREQ(error.what(), "State 42 selectionMode exist in state stack");
  }
}

// Only the number counts: Other::Two is 2, which is also the value of Play. An id with no state
// gives null here, whereas ChangeState throws for it.
TEST_F(GameStateManagerTest, IdentifiersOfAnyEnumerationAreComparedByValue) {
  enum class Other { Two = 2 };
  EXPECT_EQ(manager->GetState(Other::Two), Registered(State::Play));
  EXPECT_EQ(manager->GetState(State::Exit), nullptr);
}

// Saving without a current state only warns and stores nothing, so the restore that follows has no
// state to return to and throws.
TEST_F(GameStateManagerTest, QueriesBeforeTheFirstChangeAreEmpty) {
  engine::LogCapture log;
  EXPECT_FALSE(manager->CurrentStateId().has_value());
  manager->SaveState();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no current state"));
  EXPECT_THROW(manager->RestoreState(), UnknownStateError);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace pivot
