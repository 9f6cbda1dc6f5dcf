/*
 * Copies the stored start count into the manager, with 0 as the default.
 */
#include "game/app/GameManager.h"

#include "engine/io/Prefs.h"

namespace pivot {

void GameManager::Initialize() { numStart = world().Service<engine::Prefs>().GetInt(kNumStartKey, 0); }

}  // namespace pivot
