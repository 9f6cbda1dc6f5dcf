/*
 * Adapts the player's own-level library and the optional hooks to the callbacks that My songs
 * calls. Difficulty names coming in become enum values, and library results going out become the
 * screen's own entry types. The make and play callbacks share one copy of the hooks and test at
 * each call whether theirs is set.
 */
#include "game/scenes/OwnLevelHooks.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/app/OwnLevelPlay.h"

namespace pivot {
namespace {

// An unrecognised name gives Normal instead of an error, so making a level continues with a valid
// difficulty.
OwnLevelDifficulty DifficultyNamed(const std::string& name) {
  return OwnLevelDifficultyFromName(name).value_or(OwnLevelDifficulty::Normal);
}

OwnSongMade MadeFrom(const OwnLevelMakeResult& result) {
  return OwnSongMade{result.made, result.message, result.suggestedBpm};
}

OwnLevelLibrary Library() {
  // With no engine running, the library gets an empty path as its folder.
  engine::Engine* running = engine::Engine::TryCurrent();
  return OwnLevelLibrary(running ? running->paths().dataDir() : std::filesystem::path());
}

}  // namespace

OwnSongEntry EntryOf(const OwnLevelInfo& level) {
  return {level.id, level.name, NameOf(level.difficulty), level.bpm, level.durationSeconds};
}

OwnSongsAccess AccessThrough(OwnLevelHooks hooks) {
  // The callbacks outlive this call, so they hold the hooks by shared pointer. `hooks` is moved
  // from here; read `shared` from now on.
  auto shared = std::make_shared<OwnLevelHooks>(std::move(hooks));
  OwnSongsAccess access;
  access.makeInBackground = shared->makeInBackground;
  access.list = [] {
    std::vector<OwnSongEntry> entries;
    for (const OwnLevelInfo& level : Library().List()) entries.push_back(EntryOf(level));
    return entries;
  };
  access.remove = [](const std::string& id, std::string* error) { return Library().Remove(id, error); };
  access.make = [shared](const std::string& path, const std::string& difficultyName) {
    const OwnLevelDifficulty difficulty = DifficultyNamed(difficultyName);
    return MadeFrom(shared->make ? shared->make(path, difficulty) : Library().Make(path, difficulty));
  };
  // The make hook has no tempo parameter, so a make at a given `bpm` goes straight to the library.
  access.makeAt = [](const std::string& path, const std::string& difficultyName, double bpm) {
    return MadeFrom(Library().Make(path, DifficultyNamed(difficultyName), {}, bpm));
  };
  access.play = [shared](const std::string& id, std::string* error) {
    // Looked up again by id, since the level may have gone since the list was read.
    const std::optional<OwnLevelInfo> level = Library().Find(id);
    if (!level) {
      *error = "its level is no longer in the data folder; add its song again";
      engine::Log::Warning("pivot: own level " + id + " is no longer in the data folder; choose another");
      return false;
    }
    engine::Log::Info("pivot: own level " + level->id + " chosen");
    // The hook returns nothing, so handing the level over counts as success and `error` stays
    // untouched.
    if (shared->play) {
      shared->play(*level);
      return true;
    }
    std::string why;
    if (OwnLevelPlay::Start(*level, &why)) return true;
    engine::Log::Error("pivot: cannot play own level " + level->id + ": " + why +
                       "; make it again from its song under My songs");
    *error = why + "; remove it and add its song again";
    return false;
  };
  return access;
}

}  // namespace pivot
