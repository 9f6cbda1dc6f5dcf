/*
 * Owns the registered states by identifier and keeps at most one of them current. ChangeState does
 * every switch, exiting the old state before entering the new one with the owner node, and Update
 * forwards the frame to whichever is current. SaveState and RestoreState remember one identifier
 * and go back to it.
 */
#include "game/play/GameStateManager.h"

#include <string>

#include "engine/core/Log.h"

namespace pivot {

bool GameStateManager::CanRegister(const StateId& id, const GameState* state) const {
  if (stateStack.count(id) != 0) {
    engine::Log::Warning("Already added state " + id.name());
    return false;
  }
  if (!state) {
    engine::Log::Warning("GameStateManager::AddState was given no state object for " + id.name() +
                         "; pass a new state");
    return false;
  }
  return true;
}

void GameStateManager::Register(const StateId& id, std::unique_ptr<GameState> state) {
  // The identifier is written first because the next line gives the pointer away.
  state->stateId_ = id;
  stateStack.emplace(id, std::move(state));
}

void GameStateManager::ChangeState(StateId id) {
  GameState* next = GetState(id);
  // The lookup comes before any Exit, so an unknown identifier throws with the current state
  // untouched.
  if (!next) throw UnknownStateError("State " + id.name() + " selectionMode exist in state stack");
  if (currentState) {
    // Changing to the state already current runs neither Exit nor Enter.
    if (currentState->stateId() == id) return;
    lastState = currentState;
    currentState->Exit();
  }
  // Assigned before Enter, so a state that asks for the current one while entering finds itself.
  currentState = next;
  currentState->Enter(owner);
}

GameState* GameStateManager::GetState(StateId id) const {
  auto found = stateStack.find(id);
  return found == stateStack.end() ? nullptr : found->second.get();
}

std::optional<StateId> GameStateManager::CurrentStateId() const {
  if (!currentState) return std::nullopt;
  return currentState->stateId();
}

void GameStateManager::SaveState() {
  if (!currentState) {
    engine::Log::Warning(
        "GameStateManager::SaveState: there is no current state to remember yet; "
        "call it after the first ChangeState");
    return;
  }
  m_storedState = currentState->stateId();
}

void GameStateManager::RestoreState() {
  if (!m_storedState)
    throw UnknownStateError(
        "GameStateManager::RestoreState: no state was saved; call SaveState before RestoreState");
  // The saved identifier is kept, so the same state can be restored again.
  ChangeState(*m_storedState);
}

void GameStateManager::Update() {
  if (isPlaying && currentState) currentState->Update();
}

}  // namespace pivot
