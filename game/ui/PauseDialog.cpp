#include "game/ui/PauseDialog.h"

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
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
    PauseGame(true);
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

void PauseDialog::OnFocusChanged(bool lost) {
  if (m_tellingComponents) return;
  m_focusLost = lost;
  if (!lost || m_paused || !CanPause()) return;
  PauseGame(false);
  Open(true);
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

void PauseDialog::TellApplicationPause(bool paused) {
  m_tellingComponents = true;
  world().DeliverApplicationPause(paused);
  m_tellingComponents = false;
}

void PauseDialog::PauseGame(bool tellComponents) {
  m_game = world().FindObjectOfType<Game>();
  m_paused = true;
  if (tellComponents) TellApplicationPause(true);
  Conductor& clock = *m_game->m_conductor;
  // A pause during a resume's count-in resumes with a count-in again.
  m_clockWasRunning = clock.IsPlaying() || clock.IsCountingIn();
  clock.CancelCountIn();
  clock.SetRunning(false);
  m_lastDsp = DspNow(world());
  m_game->StateManager()->SetIsPlaying(false);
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
  // The components hear the end of the pause while the clock is still held, so the music waits
  // for the count-in.
  TellApplicationPause(false);
  engine::Ref<GameStateManager> states = m_game->StateManager();
  auto takeTaps = [states] {
    if (states) states->SetIsPlaying(true);
  };
  if (Conductor* clock = m_game->m_conductor.get(); clock && m_clockWasRunning) {
    clock->onCountInBeat.Leave(this, &PauseDialog::PlayCountInClick);  // joined once
    clock->onCountInBeat.Join(this, &PauseDialog::PlayCountInClick);
    clock->ResumeAfterCountIn(kCountInBeats, takeTaps);
  } else {
    takeTaps();
  }
}

void PauseDialog::PlayCountInClick(Conductor*) { SoundManager::Instance(world())->PlaySFX(kCountInClick); }

void PauseDialog::OnDisable() {
  // Only a close resumes: the dialog also goes inactive when the scene is torn down or the
  // player leaves for home, and then the music must stay paused.
  const bool resume = m_paused && m_resumeWhenClosed && !node().IsDestroyRequested();
  m_resumeWhenClosed = false;
  if (!resume) return;
  if (!m_focusLost) {
    ResumeGame();
    return;
  }
  // The focus went while the dialog was closing: the game stays paused and the dialog comes
  // back, once this deactivation is over.
  engine::Ref<PauseDialog> self(this);
  world().routines().Invoke(
      [self] {
        if (self) self->Open(true);
      },
      0);
}

}  // namespace pivot
