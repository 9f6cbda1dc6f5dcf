#pragma once
// A debug scene that shows one built level: the tiles of a level string under a GameWorld, and a
// camera that frames the whole path. Level designers look at their strings with it.

#include <string>

#include "engine/core/World.h"

namespace pivot {

inline constexpr const char* kLevelPreviewSceneName = "LevelPreview";

// Registers the scene (and the tile template with placeholder sprites, when no tile template is
// registered yet). Loading it builds `levelstring`; a string that cannot be built shows no tiles
// and the reason is in the log.
void RegisterLevelPreviewScene(engine::World& world, std::string levelstring);

}  // namespace pivot
