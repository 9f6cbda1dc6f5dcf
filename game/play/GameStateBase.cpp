/*
 * Looks up the Game afresh on entry; a null node clears it.
 */
#include "game/play/GameStateBase.h"

#include "game/play/Game.h"

namespace pivot {

void GameStateBase::Enter(engine::Ref<engine::Node> entity) {
  gameEntity = entity ? entity->GetComponent<Game>() : engine::Ref<Game>();
}

}  // namespace pivot
