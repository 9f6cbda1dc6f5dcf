/*
 * Carries one attempt at a level from set-up to the way out. Awake enters the Init state, which
 * calls Initialize once both dots exist; the conductor then answers through one of two events,
 * either completing the set-up or ending in CannotPlay. Restart, Quit and nextLevel each pass
 * NavigationGate before they leave the scene. The state manager, conductor and both dots are used
 * without a null check, so they must be set first; the interface, camera, fader and visualizer may
 * be absent.
 */
#include "game/play/Game.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/base/AnalyticsHelper.h"
#include "game/base/NavigationGate.h"
#include "game/base/UserData.h"
#include "game/audio/Conductor.h"
#include "game/fx/FloorFader.h"
#include "game/fx/GameCamera.h"
#include "game/fx/SpectrumVisualizer.h"
#include "game/play/DotObject.h"
#include "game/play/GameStateEnd.h"
#include "game/play/GameStateInit.h"
#include "game/play/GameStateManager.h"
#include "game/play/GameStatePlay.h"
#include "game/ui/IngameUI.h"

namespace pivot {
namespace {
// The function-local static is built on first use, so a handler can be set before any Game exists.
// It belongs to the program, not to one scene, and so survives a reload.
std::function<void()>& QuitHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

std::string_view EnumeratorName(Game::State state) {
  switch (state) {
    case Game::State::Init: return "Init";
    case Game::State::Play: return "Play";
    case Game::State::Pause: return "Pause";
    case Game::State::Failed: return "Failed";
    case Game::State::Won: return "Won";
    case Game::State::Exit: return "Exit";
  }
  return {};
}

void Game::SetQuitHandler(std::function<void()> handler) { QuitHandler() = std::move(handler); }

void Game::Awake() {
  m_stateManager->Configure(&node());
  m_stateManager->AddState(State::Init, std::make_unique<GameStateInit>());
  m_stateManager->AddState(State::Play, std::make_unique<GameStatePlay>());
  m_stateManager->AddState(State::Pause, std::make_unique<GameStatePause>());
  m_stateManager->AddState(State::Failed, std::make_unique<GameStateFailed>());
  m_stateManager->AddState(State::Won, std::make_unique<GameStateWon>());
  // Must come last: Init has to be registered before it can be entered.
  m_stateManager->ChangeState(State::Init);
}

// The data is stored first because the later steps read m_data. Both conductor events are joined
// before its Initialize runs, so an answer given during that call is not missed.
void Game::Initialize(const GameData& data) {
  SetData(data);
  m_isInitialized = false;
  m_dot->Initialize(this, m_dotOther, false, false);
  m_dotOther->Initialize(this, m_dot, false, true);
  m_choosenDot = m_dot;
  m_dot->InitFirstAngle();
  m_conductor->OnInitialized.Join(this, &Game::OnConductorInitialized);
  m_conductor->onLoadFailed.Join([self = engine::Ref<Game>(this)](const std::string& why) {
    if (self) self->CannotPlay(why);
  });
  m_conductor->Initialize(m_data);
  if (UserData::GetInstance().IsMusicOn()) {
    m_conductor->UnMute();
  } else {
    m_conductor->Mute();
  }
  // The clock may already have found that the level cannot start (a song it cannot drive, or
  // music it refused at once): the cannot-play path turned the taps off, and they stay off.
  m_responsive = !m_cannotPlay;
  m_countDowned = false;
  m_currentSeqID = 0;
  AnalyticsHelper::Instance(world())->LogLevelStarted(m_data.clipData->caption);
  if (ingameUIController) {
    ingameUIController->SetSongTitle(m_data.clipData->caption);
    ingameUIController->UpdateProgress(0);
    ingameUIController->ResetUI();
  }
  if (m_previewController) {
    if (m_data.levelData->isReview) {
      m_previewController->initialize(this);
    } else {
      m_previewController->node().SetActive(false);
    }
  }
  if (m_visualizer) m_visualizer->SetMultiply(1.0f);
}

void Game::OnConductorInitialized() {
  // The crotchet is read here because the clock is ready only now; a crotchet of 0.5 gives a
  // camera speed of 1.
  if (gameCamera) gameCamera->SetCamspeed(2 * m_conductor->Crotchet());
  m_isInitialized = true;
  m_conductor->OnInitialized.Leave(this, &Game::OnConductorInitialized);
}

void Game::StopMusic() { m_conductor->pause(); }

void Game::Restart() {
  if (!NavigationGate::Begin(world(), "Retry")) return;
  ReloadScene();
}

void Game::Quit() {
  // Tested before the gate, so a Quit that goes nowhere does not use up the frame's one
  // navigation.
  if (!QuitHandler()) {
    engine::Log::Warning("Quit: no application shell is running to go home to; staying in the level");
    return;
  }
  if (!NavigationGate::Begin(world(), "Home")) return;
  QuitHandler()();
}

void Game::nextLevel() {
  // An own level has no next level: the packaged level after the staged level 0 is not it.
  if (UserData::GetInstance().IsPlayingOwn()) return;
  // Asked before the level is raised: a refused second "Next level" must not skip one.
  if (!NavigationGate::Begin(world(), "Next level")) return;
  UserData& user = UserData::GetInstance();
  user.SetCurrentLevel(user.CurrentLevel() + 1);
  // Saved before the reload, which rebuilds the scene for the stored level: 4 becomes 5, then 5 is
  // loaded.
  user.Save();
  ReloadScene();
}

void Game::ReloadScene() { world().LoadScene(kSceneName); }

void Game::CannotPlay(const std::string& why) {
  // Only the first reason is logged and shown.
  if (m_cannotPlay) return;
  m_cannotPlay = true;
  m_responsive = false;
  engine::Log::Error("This level cannot be played: " + why);
  if (ingameUIController) ingameUIController->ShowCannotPlay(why);
}

}  // namespace pivot
