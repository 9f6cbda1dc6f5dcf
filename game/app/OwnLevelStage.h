#pragma once
// OwnLevelStage: an own level (a folder of the own-level library, or its level.json) laid out as
// the resources and streaming assets the play scene loads a level from: level 0 is the own level,
// its song data, spectrum and music sit where the scene looks for a packaged song's, and every
// other packaged resource (the worlds' sprites, the sound effects, ...) is linked in beside them.
// The window's play and the headless play both start an own level through it.

#include <filesystem>
#include <optional>
#include <string>

namespace pivot {

struct OwnLevelStage {
  std::filesystem::path resourcesDir;
  std::filesystem::path streamingAssetsDir;
  int level = 0;  // the level number to play from these folders

  // The own level's folder: `path` itself, or the folder of the level.json it names.
  static std::filesystem::path FolderOf(const std::filesystem::path& path);
  // Lays the level out under `stage` (made if missing; emptied first), linking in the packaged
  // folders when they are given and exist. None, with what is wrong, when the level is not a
  // complete own level or the stage cannot be written.
  static std::optional<OwnLevelStage> Prepare(const std::filesystem::path& levelFolderOrJson,
                                              const std::filesystem::path& stage,
                                              const std::filesystem::path& packagedResources,
                                              const std::filesystem::path& packagedStreamingAssets,
                                              std::string* error);
};

}  // namespace pivot
