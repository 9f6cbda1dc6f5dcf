#include "game/app/OwnLevelPlay.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/app/OwnLevelStage.h"
#include "game/app/SceneManager.h"
#include "game/audio/FileUtilities.h"
#include "game/base/UserData.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;

// What the own level's play changed, to be given back.
struct PackagedPlace {
  fs::path resourcesDir;
  fs::path streamingAssetsDir;
  fs::path stage;
  int levelToPlay = 0;
  engine::Engine* engine = nullptr;  // whose folders were moved (a later engine's are left alone)
};

std::optional<PackagedPlace>& Played() {
  static std::optional<PackagedPlace> played;
  return played;
}

// Points the engine's packaged folders there, and the song copier with them.
void UseFolders(engine::Engine& running, fs::path resourcesDir, fs::path streamingAssetsDir) {
  running.UsePackagedFolders(std::move(resourcesDir), std::move(streamingAssetsDir));
  FileUtilities::Instance(running.world())->ReadFolders();
}

}  // namespace

bool OwnLevelPlay::Start(const OwnLevelInfo& level, std::string* error) {
  engine::Engine* running = engine::Engine::TryCurrent();
  engine::Ref<StateMachine> machine = SceneManager::SM();
  if (!running || !machine) {
    *error = "the application is not running";
    return false;
  }
  Finish();  // a level still staged (none should be) gives its place back first
  const engine::Paths& paths = running->paths();
  PackagedPlace packaged{paths.resourcesDir(), paths.streamingAssetsDir(), paths.dataDir() / kStageFolderName, 0,
                          running};
  std::optional<OwnLevelStage> staged =
      OwnLevelStage::Prepare(level.folder, packaged.stage, packaged.resourcesDir, packaged.streamingAssetsDir, error);
  if (!staged) return false;
  UserData& user = UserData::GetInstance();
  packaged.levelToPlay = user.CurrentLevel();
  Played() = packaged;
  UseFolders(*running, staged->resourcesDir, staged->streamingAssetsDir);  // the song is copied from the stage
  user.SetPlayingOwn(level.id);
  user.SetCurrentLevel(staged->level);
  engine::Log::Info("pivot: playing own level " + level.id + " (" + level.name + ")");
  machine->ChangeState(SceneManager::State::Play);
  return true;
}

void OwnLevelPlay::Finish() {
  std::optional<PackagedPlace>& played = Played();
  if (!played) return;
  UserData& user = UserData::GetInstance();
  user.SetPlayingOwn({});
  user.SetCurrentLevel(played->levelToPlay);
  if (engine::Engine* running = engine::Engine::TryCurrent(); running && running == played->engine) {
    UseFolders(*running, played->resourcesDir, played->streamingAssetsDir);
  }
  std::error_code ignored;
  fs::remove_all(played->stage, ignored);
  played.reset();
}

bool OwnLevelPlay::Active() { return Played().has_value(); }

}  // namespace pivot
