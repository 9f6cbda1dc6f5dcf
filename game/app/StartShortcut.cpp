/*
 * Carries out one start request when the component starts: either a level to play or a menu to
 * open. It needs the state machine to exist already, and does nothing but warn without it. A level
 * takes precedence over a menu, and a level out of range ends the request without trying the menu.
 */
#include "game/app/StartShortcut.h"

#include <string>

#include "engine/core/Log.h"
#include "game/app/SceneManager.h"
#include "game/base/UserData.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeController.h"

namespace pivot {

void StartShortcut::Start() {
  engine::Ref<StateMachine> machine = SceneManager::SM();
  if (!machine) {
    engine::Log::Warning("StartShortcut: the application has not started (no SceneManager ran before it)");
    return;
  }
  if (level && (*level < 0 || *level >= UserData::MAX_LEVEL)) {
    // The command line refuses such a level before the window opens; taking it here would
    // play another level and raise the saved progress to it.
    engine::Log::Warning("StartShortcut: there is no level " + std::to_string(*level) + " (the levels are 0 to " +
                         std::to_string(UserData::MAX_LEVEL - 1) + "); staying at the home screen");
    return;
  }
  if (level) {
    // Set before the state change, so the chosen number is already in place when the Play state is
    // entered.
    UserData::GetInstance().SetCurrentLevel(*level);
    machine->ChangeState(SceneManager::State::Play);
    return;
  }
  engine::Ref<GUIManager> gui = GUIManager::Instance();
  engine::Ref<HomeCanvas> home = gui ? gui->GetHomeScene().homeCanvas() : nullptr;
  // Without a home canvas there is nothing to open the menu on, so the request is dropped without
  // a warning.
  if (!home) return;
  if (menu == "levels" && home->levelList) {
    home->levelList->Show();
  } else if (menu == "options") {
    home->showOptionScreen(true);
  } else if (menu == "songs") {
    home->OnMySongsClick();
  } else if (!menu.empty()) {
    engine::Log::Warning("StartShortcut: no menu '" + menu + "'; the menus are 'levels', 'options' and 'songs'");
  }
}

}  // namespace pivot
