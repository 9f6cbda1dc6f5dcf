#include "game/scenes/ApplicationScenes.h"

#include "game/app/CStateHome.h"
#include "game/app/OwnLevelPlay.h"
#include "game/app/SceneManager.h"
#include "game/app/StartShortcut.h"
#include "game/play/Game.h"
#include "game/scenes/PackagedContent.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/HomeController.h"
#include "game/ui/MySongsScreen.h"
#include "game/ui/MessageBoxLayout.h"
#include "game/ui/NoticeLayout.h"

namespace pivot {
namespace {

void BuildStartScene(engine::World& world, const ApplicationOptions& options) {
  world.CreateNode("SceneManager")->AddComponent<SceneManager>();
  engine::Ref<GUIManager> gui = world.CreateNode("GUIManager")->AddComponent<GUIManager>();
  gui->m_homeController.m_prefabPath = home_canvas::kTemplatePath;
  gui->m_messageBox.m_prefabPath = message_box::kTemplatePath;
  gui->m_notice.m_prefabPath = notice::kTemplatePath;
  // startLevel is an optional and is tested for holding a value, so a request for level 0 counts
  // too.
  if (options.startLevel || !options.openMenu.empty()) {
    engine::Ref<StartShortcut> shortcut = world.CreateNode("StartShortcut")->AddComponent<StartShortcut>();
    shortcut->level = options.startLevel;
    shortcut->menu = options.openMenu;
  }
}

// Home from a level; from an own level, back to My songs, whose list then shows the new best.
void GoHome() {
  engine::Ref<StateMachine> machine = SceneManager::SM();
  if (!machine) return;
  const bool fromOwnLevel = OwnLevelPlay::Active();
  machine->ChangeState(SceneManager::State::Home);
  if (!fromOwnLevel) return;
  engine::Ref<GUIManager> gui = GUIManager::Instance();
  engine::Ref<HomeCanvas> home = gui ? gui->GetHomeScene().homeCanvas() : nullptr;
  if (home && home->mySongs) home->mySongs->Open();
}

}  // namespace

void RegisterApplicationScenes(engine::World& world, ApplicationOptions options) {
  // The menus wear the same painted buttons and panels as the play screens.
  if (options.play.packagedArt)
    if (auto* resources = world.FindService<engine::Resources>())
      options.menus = WithPackagedMenuArt(*resources, std::move(options.menus));
  RegisterHomeCanvasTemplate(world, options.menus, AccessThrough(options.ownLevels));
  RegisterMessageBoxTemplate(world, options.menus);
  RegisterNoticeTemplate(world, options.menus);
  RegisterMainGameScene(world, options.content, options.play);
  world.RegisterScene(CStateHome::kEmptySceneName, [](engine::World&) {});
  world.RegisterScene(kStartSceneName, [options = std::move(options)](engine::World& w) { BuildStartScene(w, options); });
  Game::SetQuitHandler(GoHome);
}

void StartApplication(engine::World& world, ApplicationOptions options) {
  // Registration comes first so that the start scene's name is known when the load is queued.
  RegisterApplicationScenes(world, std::move(options));
  world.LoadScene(kStartSceneName);
  // Nothing is running yet: the end of a frame with nothing in it but the queued load builds it.
  world.EndFrame();
}

}  // namespace pivot
