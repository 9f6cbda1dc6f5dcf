/*
 * Builds the rows of the level list. Read starts a row for each level from its number alone, then
 * lets the packaged level data replace the world and the song's data supply the caption, so a
 * missing asset costs only its own part.
 */
#include "game/level/LevelCatalogue.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "engine/runtime/Engine.h"
#include "game/level/DataLoader.h"

namespace pivot {
namespace {

// The worlds' names, the same as their colour schemes' in the sprite recipes.
constexpr std::array<const char*, LevelCatalogue::kWorldCount> kWorldNames{"Dusk", "Lagoon", "Ember", "Aurora"};
// Must stay in ascending order: WorldOfNumber keeps the last world whose first level is not above
// the given level.
constexpr std::array<int, LevelCatalogue::kWorldCount> kFirstLevels{0, 4, 8, 13};

// Whether the asset's file is there: a level that is not packaged is no error worth a log line.
bool IsPackaged(const engine::Resources& resources, const std::string& path) {
  // With the error code, a file system failure reads as not packaged instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(resources.folder() / (path + ".json"), ec);
}

}  // namespace

std::string LevelCatalogue::WorldName(int world) {
  if (world >= 0 && world < kWorldCount) return kWorldNames[static_cast<size_t>(world)];
  return "World " + std::to_string(world + 1);
}

int LevelCatalogue::WorldOfNumber(int level) {
  int world = 0;
  // Level 9 passes 0, 4 and 8 but not 13, so it lands in world 2; a negative level stays in world
  // 0.
  for (int i = 0; i < kWorldCount; ++i)
    if (level >= kFirstLevels[static_cast<size_t>(i)]) world = i;
  return world;
}

std::vector<LevelEntry> LevelCatalogue::Read(engine::Resources& resources) {
  DataLoader loader(resources);
  std::vector<LevelEntry> entries;
  for (int level = 0; level < kLevelCount; ++level) {
    LevelEntry entry{level, "", WorldOfNumber(level)};
    if (IsPackaged(resources, DataLoader::LevelPath(level))) {
      if (auto data = loader.loadLevel(level)) {
        entry.world = data->world;
        if (IsPackaged(resources, data->clipName))
          if (auto clip = loader.loadClip(data->clipName)) entry.caption = clip->caption;
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<LevelEntry> LevelCatalogue::Read() {
  if (engine::Engine* running = engine::Engine::TryCurrent()) return Read(running->resources());
  std::vector<LevelEntry> entries;
  for (int level = 0; level < kLevelCount; ++level) entries.push_back({level, "", WorldOfNumber(level)});
  return entries;
}

}  // namespace pivot
