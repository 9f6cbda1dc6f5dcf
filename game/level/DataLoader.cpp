/*
 * Maps a level number or clip path to a typed lookup in the engine's resources.
 */
#include "game/level/DataLoader.h"

#include "engine/runtime/Engine.h"

namespace pivot {

// Takes the address, not a copy: those resources must outlive the loader.
DataLoader::DataLoader() : resources_(&engine::Engine::Current().resources()) {}

std::string DataLoader::LevelPath(int level) { return "levels/" + std::to_string(level); }

std::shared_ptr<const LevelDataMaster> DataLoader::loadLevel(int level) {
  return resources_->LoadAsset<LevelDataMaster>(LevelPath(level));
}

std::shared_ptr<const ClipData> DataLoader::loadClip(std::string_view clip) {
  return resources_->LoadAsset<ClipData>(clip);
}

}  // namespace pivot
