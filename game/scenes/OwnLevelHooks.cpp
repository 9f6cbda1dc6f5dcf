#include "game/scenes/OwnLevelHooks.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/app/OwnLevelPlay.h"

namespace pivot {
namespace {

OwnLevelLibrary Library() {
  engine::Engine* running = engine::Engine::TryCurrent();
  return OwnLevelLibrary(running ? running->paths().dataDir() : std::filesystem::path());
}

}  // namespace

OwnSongEntry EntryOf(const OwnLevelInfo& level) {
  return {level.id, level.name, NameOf(level.difficulty), level.bpm, level.durationSeconds};
}

OwnSongsAccess AccessThrough(OwnLevelHooks hooks) {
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
    const OwnLevelDifficulty difficulty = OwnLevelDifficultyFromName(difficultyName).value_or(OwnLevelDifficulty::Normal);
    const OwnLevelMakeResult result = shared->make ? shared->make(path, difficulty) : Library().Make(path, difficulty);
    return OwnSongMade{result.made, result.message, result.suggestedBpm};
  };
  access.makeAt = [](const std::string& path, const std::string& difficultyName, double bpm) {
    const OwnLevelDifficulty difficulty = OwnLevelDifficultyFromName(difficultyName).value_or(OwnLevelDifficulty::Normal);
    const OwnLevelMakeResult result = Library().Make(path, difficulty, {}, bpm);
    return OwnSongMade{result.made, result.message, result.suggestedBpm};
  };
  access.play = [shared](const std::string& id, std::string* error) {
    const std::optional<OwnLevelInfo> level = Library().Find(id);
    if (!level) {
      *error = "its level is no longer in the data folder; add its song again";
      engine::Log::Warning("pivot: own level " + id + " is no longer in the data folder; choose another");
      return false;
    }
    engine::Log::Info("pivot: own level " + level->id + " chosen");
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
