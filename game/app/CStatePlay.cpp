/*
 * Swaps whole scenes on entering and leaving play; Exit asks for the empty scene before
 * OwnLevelPlay gives back the level's folders.
 */
#include "game/app/CStatePlay.h"

#include "engine/core/World.h"
#include "game/app/CStateHome.h"
#include "game/app/OwnLevelPlay.h"
#include "game/play/Game.h"

namespace pivot {

void CStatePlay::Enter(engine::Ref<engine::Node>) {
  world().LoadScene(Game::kSceneName);
  ReleaseUnusedResources();
}

void CStatePlay::Exit(engine::Ref<engine::Node>) {
  world().LoadScene(CStateHome::kEmptySceneName);
  OwnLevelPlay::Finish();
}

}  // namespace pivot
