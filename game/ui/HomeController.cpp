/*
 * Links the home canvas's three ways into a level to the application's state machine. A handler
 * first passes the navigation gate, then stores the level, and only then asks for Play, so the
 * level is already set when the state changes. Joining happens in Show and leaving in Hide, both
 * through BindActions.
 */
#include "game/ui/HomeController.h"

#include "engine/core/Log.h"
#include "game/app/SceneManager.h"
#include "game/base/NavigationGate.h"
#include "game/base/UserData.h"

namespace pivot {
namespace {
void Play() {
  // With no state machine the request ends in a warning; the level chosen just before stays set.
  if (engine::Ref<StateMachine> machine = SceneManager::SM()) {
    machine->ChangeState(SceneManager::State::Play);
  } else {
    engine::Log::Warning("The level cannot start: the application state machine is not running (no SceneManager has started)");
  }
}
}  // namespace

bool HomeController::Show() {
  if (GUIController::Show()) m_homeCanvas = m_canvasInstance->GetComponent<HomeCanvas>();
  if (!m_homeCanvas) {
    engine::Log::Warning("HomeController: the canvas '" + m_prefabPath + "' has no HomeCanvas; its buttons do nothing");
    return true;
  }
  BindActions(true);
  m_homeCanvas->ShowContinueButton(UserData::GetInstance().MaxLevel() > 0);
  return true;
}

void HomeController::Hide() {
  GUIController::Hide();
  // The base class destroys the canvas only at the end of the frame, so it can still be reached
  // here. Leaving now keeps a click later in this frame from starting a level.
  BindActions(false);
}

void HomeController::BindActions(bool bind) {
  if (!m_homeCanvas) return;
  HomeCanvas& canvas = *m_homeCanvas;
  if (bind) {
    canvas.onNewGameClick.Join(this, &HomeController::OnNewGameClick);
    canvas.onResumeClick.Join(this, &HomeController::OnResumeClick);
    canvas.onPlayClick.Join(this, &HomeController::OnPlay);
  } else {
    canvas.onNewGameClick.Leave(this, &HomeController::OnNewGameClick);
    canvas.onResumeClick.Leave(this, &HomeController::OnResumeClick);
    canvas.onPlayClick.Leave(this, &HomeController::OnPlay);
  }
}

void HomeController::OnNewGameClick(UICanvas*) {
  if (!NavigationGate::Begin(World(), "New game")) return;
  UserData::GetInstance().SetCurrentLevel(0);
  Play();
}

void HomeController::OnResumeClick(UICanvas*) {
  if (!NavigationGate::Begin(World(), "Continue")) return;
  UserData& user = UserData::GetInstance();
  // Continue takes the highest level reached, not the one chosen last.
  user.SetCurrentLevel(user.MaxLevel());
  Play();
}

void HomeController::OnPlay(int level) {
  if (!NavigationGate::Begin(World(), "Play level " + std::to_string(level))) return;
  UserData::GetInstance().SetCurrentLevel(level);
  Play();
}

}  // namespace pivot
