/*
 * Asks SceneManager's machine for Home from inside Enter; without a machine nothing happens.
 */
#include "game/app/CStateInit.h"

#include "game/app/SceneManager.h"

namespace pivot {

void CStateInit::Enter(engine::Ref<engine::Node>) {
  if (engine::Ref<StateMachine> machine = SceneManager::SM()) machine->ChangeState(SceneManager::State::Home);
}

}  // namespace pivot
