#pragma once
// The running level's data: its LevelDataMaster and the ClipData of its song. References only:
// the assets belong to the resource loader and are read-only.

#include <memory>

#include "game/level/ClipData.h"
#include "game/level/LevelDataMaster.h"

namespace pivot {

struct GameData {
  std::shared_ptr<const LevelDataMaster> levelData;
  std::shared_ptr<const ClipData> clipData;
};

}  // namespace pivot
