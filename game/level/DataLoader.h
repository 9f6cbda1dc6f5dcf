#pragma once
// Loads a level's data and its song's data by resource path. Holds no state beyond the
// resources it reads from.
//
// Both loaders return none when the path holds no asset of the right type (the resource loader
// logs why); a level cannot start without both, and the caller shows that to the player.

#include <memory>
#include <string>
#include <string_view>

#include "engine/io/Resources.h"
#include "game/level/ClipData.h"
#include "game/level/LevelDataMaster.h"

namespace pivot {

class DataLoader {
 public:
  // Reads from the running Engine's resources.
  DataLoader();
  explicit DataLoader(engine::Resources& resources) : resources_(&resources) {}

  // The LevelDataMaster at "levels/<level>" (decimal, no leading zeros): level 0 at "levels/0".
  // Any number is looked up, so a stored level outside 0..16 simply finds nothing.
  std::shared_ptr<const LevelDataMaster> loadLevel(int level);
  // The ClipData at exactly `clip`: nothing is added to the path or taken from it.
  std::shared_ptr<const ClipData> loadClip(std::string_view clip);

  // "levels/<level>".
  static std::string LevelPath(int level);

 private:
  engine::Resources* resources_;
};

}  // namespace pivot
