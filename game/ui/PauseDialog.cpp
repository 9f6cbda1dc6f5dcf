#include "game/ui/PauseDialog.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "game/audio/SoundSettings.h"
#include "game/audio/Conductor.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/ui/IngameUI.h"

namespace pivot {
namespace {
double DspNow(engine::World& world) {
  auto* output = world.FindService<engine::AudioOutput>();
  return output ? output->dspTime() : 0.0;
}
}  // namespace

bool PauseDialog::CanPause() const {
  engine::Ref<Game> game = world().FindObjectOfType<Game>();
  if (!game || !game->StateManager() || !game->m_conductor) return false;
  if (game->failed || game->won || game->cannotPlay()) return false;
  return game->StateManager()->CurrentStateId() == StateId(Game::State::Play);
}

float PauseDialog::Open(bool withAnimation) {
  if (!m_paused) {
    if (!CanPause()) return 0;
    PauseGame();
  }
  m_resumeWhenClosed = true;
  return DialogController::Open(withAnimation);
}

float PauseDialog::Close(bool withAnimation) { return DialogController::Close(withAnimation); }

void PauseDialog::Toggle() {
  if (isOpen()) {
    if (ClaimAction("Close")) Close(true);
  } else {
    Open(true);
  }
}

void PauseDialog::OnHomeClicked() {
  if (!ClaimAction("Home")) return;
  m_resumeWhenClosed = false;
  const float seconds = Close(true);
  engine::Ref<IngameUI> ui = ingameController;
  world().routines().Invoke(
      [ui] {
        if (ui) ui->ReturnHome();
      },
      seconds);
}

void PauseDialog::OnMusicToggleClicked() {
  if (tglMusic) SoundSettings::SetMusicOn(tglMusic->isOn());
}

void PauseDialog::OnSoundToggleClicked() {
  if (tglSound) SoundSettings::SetSoundOn(tglSound->isOn());
}

void PauseDialog::PauseGame() {
  m_game = world().FindObjectOfType<Game>();
  world().DeliverApplicationPause(true);
  Conductor& clock = *m_game->m_conductor;
  m_clockWasRunning = clock.IsPlaying();
  clock.SetRunning(false);
  m_lastDsp = DspNow(world());
  m_game->StateManager()->SetIsPlaying(false);
  m_paused = true;
}

void PauseDialog::HoldMusicClock() {
  const double now = DspNow(world());
  if (m_game && m_game->m_conductor) m_game->m_conductor->PostponeStart(now - m_lastDsp);
  m_lastDsp = now;
}

void PauseDialog::Update() {
  if (m_paused) HoldMusicClock();
}

void PauseDialog::ResumeGame() {
  m_paused = false;
  if (!m_game) return;
  HoldMusicClock();
  if (m_game->m_conductor) m_game->m_conductor->SetRunning(m_clockWasRunning);
  if (m_game->StateManager()) m_game->StateManager()->SetIsPlaying(true);
  world().DeliverApplicationPause(false);
}

void PauseDialog::OnDisable() {
  // Only a close resumes: the dialog also goes inactive when the scene is torn down or the
  // player leaves for home, and then the music must stay paused.
  if (m_paused && m_resumeWhenClosed && !node().IsDestroyRequested()) ResumeGame();
  m_resumeWhenClosed = false;
}

}  // namespace pivot
