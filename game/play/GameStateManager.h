#pragma once
// The play scene's state machine: one state object per identifier, one of them current. It
// forwards the per-frame update to the current state and switches states on request.
//
// The manager owns every registered state for its whole life; a registration is never removed
// or replaced (the first one for an identifier wins). ChangeState to an identifier that was never
// registered throws UnknownStateError and leaves the manager as it was.

#include <concepts>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "game/play/GameState.h"
#include "game/base/StateId.h"
#include "game/play/UnknownStateError.h"

namespace pivot {

class GameStateManager : public engine::Component {
 public:
  // Sets the node handed to every state's Enter.
  void Configure(engine::Ref<engine::Node> go) { owner = go; }

  // Registers `state` under `id` and takes it. When `id` is already registered (a warning
  // "Already added state <name>") or `state` is null, the first registration stays and `state`
  // is handed back untouched; otherwise the result is null.
  template <std::derived_from<GameState> S>
  std::unique_ptr<S> AddState(StateId id, std::unique_ptr<S> state) {
    if (!CanRegister(id, state.get())) return state;
    Register(id, std::move(state));
    return nullptr;
  }

  // Makes the state registered under `id` current: leaves the current one (unless it is that
  // very state, in which case nothing happens), then enters the new one with the owner node.
  // Throws UnknownStateError, changing nothing, when `id` was never registered.
  void ChangeState(StateId id);

  // The state registered under `id`, or null.
  GameState* GetState(StateId id) const;

  GameState* CurrentState() const { return currentState; }
  // The current state's identifier; none before the first change.
  std::optional<StateId> CurrentStateId() const;
  GameState* LastState() const { return lastState; }
  bool IsPlaying() const { return isPlaying; }
  void SetIsPlaying(bool playing) { isPlaying = playing; }

  // Remembers the current state's identifier (a warning and nothing remembered when there is
  // no current state yet).
  void SaveState();
  // ChangeState to the remembered identifier; throws UnknownStateError when nothing was saved.
  void RestoreState();

 protected:
  void Update() override;

 private:
  bool CanRegister(const StateId& id, const GameState* state) const;
  void Register(const StateId& id, std::unique_ptr<GameState> state);

  engine::Ref<engine::Node> owner;
  GameState* currentState = nullptr;
  GameState* lastState = nullptr;
  // A map from identifier to state, named after the stack it never was.
  std::map<StateId, std::unique_ptr<GameState>> stateStack;
  bool isPlaying = true;
  std::optional<StateId> m_storedState;
};

}  // namespace pivot
