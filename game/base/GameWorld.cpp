/*
 * Finds entities by equality and by position; removing one shifts those after it down by one
 * index.
 */
#include "game/base/GameWorld.h"

#include <algorithm>

namespace pivot {

void GameWorld::removeObject(engine::Ref<GameEntity> entity) {
  auto found = std::find(mObjects.begin(), mObjects.end(), entity);
  if (found != mObjects.end()) mObjects.erase(found);
}

engine::Ref<GameEntity> GameWorld::GetObject(int index) const {
  // Tested while still signed, since a negative index cast to size_t would become huge.
  if (index < 0 || index >= Count()) return nullptr;
  return mObjects[static_cast<size_t>(index)];
}

}  // namespace pivot
