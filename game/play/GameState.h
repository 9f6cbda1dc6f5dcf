#pragma once
// One state of the play scene: a plain object (not a component) that the GameStateManager
// enters, updates once per frame while it is current, and exits.

#include <optional>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "game/base/StateId.h"

namespace pivot {

class GameStateManager;

class GameState {
 public:
  GameState() = default;
  virtual ~GameState() = default;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // The identifier this state is registered under; none until the manager registers it. Only
  // the manager writes it.
  const std::optional<StateId>& stateId() const { return stateId_; }

  // The state becomes current; `entity` is the manager's owner node.
  virtual void Enter(engine::Ref<engine::Node> entity) = 0;
  // The state stops being current.
  virtual void Exit() = 0;
  // Once per frame while current and the manager is playing.
  virtual void Update() = 0;

 private:
  friend class GameStateManager;
  std::optional<StateId> stateId_;
};

}  // namespace pivot
