/*
 * Builds, from one level's folder, the two folders a level is loaded from. Prepare first checks
 * that the four source files exist, then empties the stage, copies the files to the places of
 * level 0 and links the remaining packaged entries around them. A missing file therefore leaves an
 * earlier stage untouched. Missing files and failed folder creation or copies end the work with a
 * message, while a packaged entry that cannot be linked is passed over silently.
 */
#include "game/app/OwnLevelStage.h"

#include <system_error>

namespace pivot {
namespace {

namespace fs = std::filesystem;

// Links every entry of `packaged` into `into` but those named in `skip`.
void LinkPackaged(const fs::path& packaged, const fs::path& into, std::initializer_list<const char*> skip) {
  std::error_code ec;
  // An empty path means no packaged folder was given; like a path that is not a directory, it adds
  // no links.
  if (packaged.empty() || !fs::is_directory(packaged, ec)) return;
  for (const auto& entry : fs::directory_iterator(packaged, ec)) {
    const std::string name = entry.path().filename().string();
    bool skipped = false;
    for (const char* s : skip) skipped = skipped || name == s;
    if (skipped) continue;
    std::error_code linkError;
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder rather than from the working directory.
    fs::create_symlink(fs::absolute(entry.path(), linkError), into / name, linkError);
  }
}

bool Copy(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

fs::path OwnLevelStage::FolderOf(const fs::path& path) {
  std::error_code ec;
  // A bare "level.json" has an empty parent path, so "." stands for the working directory.
  if (fs::is_regular_file(path, ec)) return path.parent_path().empty() ? fs::path(".") : path.parent_path();
  return path;
}

std::optional<OwnLevelStage> OwnLevelStage::Prepare(const fs::path& levelFolderOrJson, const fs::path& stage,
                                                    const fs::path& packagedResources,
                                                    const fs::path& packagedStreamingAssets, std::string* error) {
  const fs::path folder = FolderOf(levelFolderOrJson);
  std::error_code ec;
  for (const char* file : {"level.json", "song.json", "song.mp3", "song.bytes"}) {
    if (!fs::is_regular_file(folder / file, ec)) {
      *error = folder.string() + " is not an own level: it has no " + file +
               " (make one with pivot --make-level SONG.mp3)";
      return std::nullopt;
    }
  }
  OwnLevelStage staged;
  staged.resourcesDir = stage / "resources";
  staged.streamingAssetsDir = stage / "streaming_assets";
  // Entries linked by an earlier Prepare go as links: remove_all does not follow them, so the
  // packaged files stay.
  fs::remove_all(stage, ec);
  fs::create_directories(staged.resourcesDir / "levels", ec);
  // Runs only after the first call succeeded, since a success here would clear the error it left.
  if (!ec) fs::create_directories(staged.streamingAssetsDir / "bgm", ec);
  if (ec) {
    *error = "cannot prepare the level in " + stage.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (!Copy(folder / "level.json", staged.resourcesDir / "levels" / "0.json", error) ||
      !Copy(folder / "song.json", staged.resourcesDir / "song.json", error) ||
      !Copy(folder / "song.bytes", staged.resourcesDir / "song.bytes", error) ||
      !Copy(folder / "song.mp3", staged.streamingAssetsDir / "bgm" / "song.mp3", error))
    return std::nullopt;
  // The skipped names are those the level's own copies occupy. Leaving out "levels" as a whole
  // keeps every packaged level out of the stage, so only 0.json is there.
  LinkPackaged(packagedResources, staged.resourcesDir, {"levels", "song.json", "song.bytes"});
  LinkPackaged(packagedStreamingAssets, staged.streamingAssetsDir, {"bgm"});
  return staged;
}

}  // namespace pivot
