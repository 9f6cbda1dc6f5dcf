/*
 * Plays out the end of an attempt and wires the pause and failure actions to the Game. Failed
 * stops both dots, plays an effect on the moving one and then starts a timed routine that zooms
 * out and shows the panel, while its Update separately watches the replay. Won has no per-frame
 * work: one routine carries the whole sequence. Both routines are started on the Game component
 * and take their own reference to it.
 */
#include "game/play/GameStateEnd.h"

#include "engine/render/SpriteRenderer.h"
#include "game/base/UserData.h"
#include "game/audio/Conductor.h"
#include "game/fx/Effect.h"
#include "game/fx/GameCamera.h"
#include "game/base/TapUtils.h"
#include "game/play/DotObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/ui/IngameUI.h"

namespace pivot {

// --- Pause ------------------------------------------------------------------------------------

void GameStatePause::OnQuit() { gameEntity->Quit(); }

// RestoreState throws if no state was saved, so SaveState has to come before this.
void GameStatePause::OnContinue() { gameEntity->StateManager()->RestoreState(); }

// --- Failed -----------------------------------------------------------------------------------

void GameStateFailed::Enter(engine::Ref<engine::Node> entity) {
  GameStateBase::Enter(entity);
  Game& game = *gameEntity;
  game.SetResponsive(true);
  UserData::GetInstance().Save();
  engine::Ref<Effect> effect;
  if (game.m_effectManager && !game.m_effectManager->m_effects.empty()) effect = game.m_effectManager->m_effects[0];
  if (game.Dot()) game.Dot()->SetEnabled(false);
  if (game.DotOther()) game.DotOther()->SetEnabled(false);
  auto pivot = game.ChoosenDot();
  // The chosen dot is the pivot, so the one that was moving is its partner; it is null when no dot
  // was chosen.
  DotObject* moving = pivot ? pivot->otherDot.get() : nullptr;
  auto sprite = moving ? moving->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
  // The zoom-out and the retry panel come through the effect's callback; without an effect or a
  // sprite to play it on, they come at once, so the player is never left without a way on.
  if (effect && sprite) {
    effect->play(&sprite->node(), [this](Effect* e) { startCamZoom(e); }, {});
  } else {
    startCamZoom(nullptr);
  }
  // Set on every entry, so a value left from an earlier failure does not carry over; without a
  // chosen dot there is nothing to wait for.
  m_waitForReplace = pivot && pivot->m_isEnableReplay;
}

void GameStateFailed::startCamZoom(Effect*) {
  if (gameEntity) gameEntity->StartRoutine(LazyZoomout(gameEntity));
}

engine::Routine GameStateFailed::LazyZoomout(engine::Ref<Game> game) {
  co_await engine::WaitSeconds(0.3f);
  if (game->gameCamera) game->gameCamera->ZoomOut();
  co_await engine::WaitSeconds(0.5f);
  if (game->ingameUIController) game->ingameUIController->ProcessLevelFailedEvent(game->attemptResult);
}

void GameStateFailed::Update() {
  if (!m_waitForReplace) return;
  Game& game = *gameEntity;
  auto pivot = game.ChoosenDot();
  DotObject* moving = pivot ? pivot->otherDot.get() : nullptr;
  // The wait goes on only while there is no tap and the moving dot is still replaying. A tap cuts
  // it short, and a missing dot ends it at once.
  if (!Utils::PlayerTapped() && moving && moving->IsReplay()) return;
  m_waitForReplace = false;
  if (game.gameCamera) game.gameCamera->ZoomOut();
}

void GameStateFailed::OnQuit() { gameEntity->Quit(); }

void GameStateFailed::OnContinue() { gameEntity->Restart(); }

// --- Won --------------------------------------------------------------------------------------

void GameStateWon::Enter(engine::Ref<engine::Node> entity) {
  GameStateBase::Enter(entity);
  engine::Ref<Game> game = gameEntity;
  // The reference is captured by value because the callback runs about a second after Enter has
  // returned.
  auto showPanel = [game] {
    if (game && game->ingameUIController) game->ingameUIController->ProcessLevelCompleteEvent(game->attemptResult);
  };
  game->StartRoutine(C_LevelEndAnimation(game, showPanel));
}

// The flash comes at once, the zoom at 0.5 s, the callback at 1.0 s and the music pause at 1.5 s,
// so the music still plays as the panel opens.
engine::Routine GameStateWon::C_LevelEndAnimation(engine::Ref<Game> game, std::function<void()> callback) {
  if (game->gameCamera) game->gameCamera->FlashBg();
  co_await engine::WaitSeconds(0.5f);
  if (game->gameCamera) game->gameCamera->ZoomOut();
  co_await engine::WaitSeconds(0.5f);
  if (callback) callback();
  co_await engine::WaitSeconds(0.5f);
  if (game->m_conductor) game->m_conductor->PauseMusic();
}

}  // namespace pivot
