#pragma once
// The base of the play scene's states: on every entry it binds the state to the scene's Game
// root, found on the node it is entered with. Subclasses call GameStateBase::Enter first in
// their own Enter, so gameEntity is fresh on every entry.

#include "engine/core/Object.h"
#include "game/play/GameState.h"

namespace pivot {

class Game;

class GameStateBase : public GameState {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;

 protected:
  // The Game component of the node last entered with; none if that node has no Game.
  engine::Ref<Game> gameEntity;
};

}  // namespace pivot
