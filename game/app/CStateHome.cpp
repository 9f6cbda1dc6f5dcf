/*
 * Both Enter and Exit reach the home controller through HomeScreen, which logs an error and gives
 * null when no GUIManager is registered; the screen is then skipped, but the rest of Enter still
 * runs.
 */
#include "game/app/CStateHome.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/runtime/Engine.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeController.h"

namespace pivot {

void ReleaseUnusedResources() {
  engine::Engine* running = engine::Engine::TryCurrent();
  // Without a running engine there is no world to ask, so nothing is unloaded; the same goes for a
  // world without a Resources service.
  if (!running) return;
  if (auto* resources = running->world().FindService<engine::Resources>()) resources->UnloadUnusedAssets();
}

namespace {
HomeController* HomeScreen() {
  engine::Ref<GUIManager> gui = GUIManager::Instance();
  if (!gui) {
    engine::Log::Error("The home screen cannot be shown: no GUIManager is registered; the first scene must hold one");
    return nullptr;
  }
  return &gui->GetHomeScene();
}
}  // namespace

void CStateHome::Enter(engine::Ref<engine::Node>) {
  world().LoadScene(kEmptySceneName);
  ReleaseUnusedResources();
  if (HomeController* home = HomeScreen()) home->Show();
  LowLatencyAudio::Instance(world())->PauseMusic();
}

void CStateHome::Exit(engine::Ref<engine::Node>) {
  if (HomeController* home = HomeScreen()) home->Hide();
}

}  // namespace pivot
