#include "game/app/StartShortcut.h"

#include "engine/core/Log.h"
#include "game/app/SceneManager.h"
#include "game/app/UserData.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeController.h"

namespace pivot {

void StartShortcut::Start() {
  engine::Ref<StateMachine> machine = SceneManager::SM();
  if (!machine) {
    engine::Log::Warning("StartShortcut: the application has not started (no SceneManager ran before it)");
    return;
  }
  if (level) {
    UserData::GetInstance().SetCurrentLevel(*level);
    machine->ChangeState(SceneManager::State::Play);
    return;
  }
  engine::Ref<GUIManager> gui = GUIManager::Instance();
  engine::Ref<HomeCanvas> home = gui ? gui->GetHomeScene().homeCanvas() : nullptr;
  if (!home) return;
  if (menu == "levels" && home->levelList) {
    home->levelList->Show();
  } else if (menu == "options") {
    home->showOptionScreen(true);
  } else if (!menu.empty()) {
    engine::Log::Warning("StartShortcut: no menu '" + menu + "'; the menus are 'levels' and 'options'");
  }
}

}  // namespace pivot
