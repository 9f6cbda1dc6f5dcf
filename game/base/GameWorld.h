#pragma once
// The ordered list of the level's entities, on the world node under which the tiles and dots
// live. The level builder adds the tiles in path order, so index i holds the tile with seqID i;
// the dots sit under the same node but are never added.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/base/GameEntity.h"

namespace pivot {

class GameWorld : public engine::Component {
 public:
  void addObject(engine::Ref<GameEntity> entity) { mObjects.push_back(entity); }
  // Removes the first occurrence, if any.
  void removeObject(engine::Ref<GameEntity> entity);
  // The entity at `index`; none when the index is outside the list.
  engine::Ref<GameEntity> GetObject(int index) const;
  int Count() const { return static_cast<int>(mObjects.size()); }

 private:
  std::vector<engine::Ref<GameEntity>> mObjects;
};

}  // namespace pivot
