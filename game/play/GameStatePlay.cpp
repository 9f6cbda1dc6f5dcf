#include "game/play/GameStatePlay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/Conductor.h"
#include "game/audio/SoundManager.h"
#include "game/fx/Effect.h"
#include "game/fx/GameCamera.h"
#include "game/fx/SpectrumVisualizer.h"
#include "game/base/TapUtils.h"
#include "game/base/TimingSettings.h"
#include "game/base/UserData.h"
#include "game/play/DotObject.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/base/GameWorld.h"
#include "game/ui/IngameUI.h"

namespace pivot {

namespace {

// The moving dot: the pivot's partner.
DotObject* MovingDot(const Game& game) {
  auto pivot = game.ChoosenDot();
  return pivot ? pivot->otherDot.get() : nullptr;
}

// How far from the main camera's centre a sprite's centre may be and still count as on screen:
// the circle round the view (which may be rolled), with a tile of margin.
float ScreenReach(const engine::Camera& camera) {
  const float halfHeight = camera.orthographicSize();
  const float halfWidth = halfHeight * camera.aspect();
  return std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) + 1.f;
}

// Whether a sprite's centre lies within the main camera's view (with a tile of margin).
bool VisibleOnScreen(const engine::Camera& camera, const engine::SpriteRenderer& sprite) {
  if (!sprite.isActiveAndEnabled()) return false;
  engine::Vec3 d = sprite.node().position() - camera.node().position();
  const float reach = ScreenReach(camera);
  return d.x * d.x + d.y * d.y <= reach * reach;
}

}  // namespace

void GameStatePlay::Enter(engine::Ref<engine::Node> entity) {
  GameStateBase::Enter(entity);
  Game& game = *gameEntity;
  m_conductor = game.m_conductor;
  // Read once per attempt: an offset or a device that changes during the level applies from the next.
  const TimingSettings timing = TimingSettings::ForRunningEngine();
  m_inputOffsetSeconds = timing.inputOffsetSeconds();
  m_timingDevice = timing.deviceName();
  m_deviceChangeReported = false;
  m_conductor->SetVisualOffsetSeconds(timing.visualOffsetMs() / 1000.0);
  if (timing.inputOffsetMs() != 0)
    engine::Log::Info("Play: taps judged " + std::to_string(timing.inputOffsetMs()) + " ms earlier than pressed (input offset of " +
                      timing.deviceName() + ")");
  if (timing.visualOffsetMs() != 0)
    engine::Log::Info("Play: the picture drawn " + std::to_string(timing.visualOffsetMs()) + " ms ahead (visual offset of " +
                      timing.deviceName() + ")");
  m_litTiles.Clear();
  m_failure = FailureReason::none;
  SetupCallbacks(game.Dot().get());
  SetupCallbacks(game.DotOther().get());
  m_tutorial.Begin(game);
  if (auto ui = game.ingameUIController) m_conductor->onBeat.Join(ui.get(), &IngameUI::OnBeat);
  m_conductor->onReady.Join(this, &GameStatePlay::OnConductorReady);
  m_conductor->onPlay.Join(this, &GameStatePlay::OnConductorPlay);
  m_conductor->StartMusic();
}

void GameStatePlay::Exit() {
  if (!gameEntity) return;
  m_tutorial.End();
  RemoveCallbacks(gameEntity->Dot().get());
  RemoveCallbacks(gameEntity->DotOther().get());
  if (!m_conductor) return;
  if (auto ui = gameEntity->ingameUIController) m_conductor->onBeat.Leave(ui.get(), &IngameUI::OnBeat);
  m_conductor->onReady.Leave(this, &GameStatePlay::OnConductorReady);
  m_conductor->onPlay.Leave(this, &GameStatePlay::OnConductorPlay);
}

void GameStatePlay::SetupCallbacks(DotObject* dot) {
  if (!dot) return;
  dot->onDamage.Join(this, &GameStatePlay::OnDamage);
  dot->onHit.Join(this, &GameStatePlay::OnHit);
  dot->onStop.Join(this, &GameStatePlay::OnStopped);
  dot->onSwitched.Join(this, &GameStatePlay::OnSwitch);
}

void GameStatePlay::RemoveCallbacks(DotObject* dot) {
  if (!dot) return;
  dot->onDamage.Leave(this, &GameStatePlay::OnDamage);
  dot->onHit.Leave(this, &GameStatePlay::OnHit);
  dot->onStop.Leave(this, &GameStatePlay::OnStopped);
  dot->onSwitched.Leave(this, &GameStatePlay::OnSwitch);
}

void GameStatePlay::Update() {
  Game& game = *gameEntity;
  if (game.failed) return;
  ReportADeviceChange();
  if (game.won) {
    ReportResult(true);
    game.StateManager()->ChangeState(Game::State::Won);
    return;
  }
  m_tutorial.Step(m_conductor->Position());
  if (m_conductor->BeatCount() > 3) game.SetCountDowned(true);
  game.isalive = game.CountDowned() && game.Responsive();
  auto pivot = game.ChoosenDot();
  if (Utils::PlayerTapped() && game.CountDowned() && game.isalive && pivot) pivot->SwitchChosenAt(TapPositions());
  if (game.isalive && m_conductor->BeatCount() > 5) {
    // A tap that waits to be judged decides the attempt at its own moment; the miss rule looks
    // no later than that.
    std::optional<float> pending = pivot ? pivot->PendingPressPosition() : std::nullopt;
    const float judgedAt = pending ? std::min(*pending, m_conductor->Position()) : m_conductor->Position();
    const float sinceLastHit = judgedAt - m_conductor->ActualLastHit();
    if (sinceLastHit > (2.f * m_conductor->Crotchet()) / game.speed) OnMissed(game.ChoosenDot().get());
  }
}

void GameStatePlay::ReportADeviceChange() {
  if (m_deviceChangeReported) return;
  const std::string device = TimingSettings::RunningDeviceName();
  if (device == m_timingDevice) return;
  m_deviceChangeReported = true;
  engine::Log::Warning("Play: the audio output changed from '" + m_timingDevice + "' to '" + device +
                       "' during the level; this attempt keeps the input offset of '" + m_timingDevice + "' (" +
                       std::to_string(std::lround(m_inputOffsetSeconds * 1000)) +
                       " ms) and stores nothing; the next attempt uses the new device's offset");
}

std::vector<float> GameStatePlay::TapPositions() const {
  std::vector<float> positions;
  // The player pressed the input offset before the press reached the game (their latency).
  auto judged = [this](double pressDsp) { return m_conductor->PositionAtDsp(pressDsp - m_inputOffsetSeconds); };
  const double frameDsp = m_conductor->DspAtPosition(m_conductor->Position());
  engine::Engine* running = engine::Engine::TryCurrent();
  if (running) {
    for (const std::optional<double>& moment : running->input().TapMoments())
      positions.push_back(judged(moment.value_or(frameDsp)));
  }
  // A tap the rule counts but that no press carries (none should): judged at the frame's position.
  if (positions.empty()) positions.push_back(judged(frameDsp));
  return positions;
}

void GameStatePlay::ReportResult(bool won) {
  Game& game = *gameEntity;
  if (game.attemptEnded) return;
  game.attemptEnded = true;
  AttemptResult& result = game.attemptResult;
  result.won = won;
  result.tilesReached = game.CurrentSeqID() + 1;
  result.tilesTotal = game.World() ? game.World()->Count() : 0;
  result.songTime = m_conductor ? m_conductor->Position() : 0.f;
  result.offsets = game.tapOffsets;
  result.failure = won ? FailureReason::none : m_failure;
  engine::Log::Info(result.Line());
  std::optional<double> accuracy;
  if (won && result.offsets.count() > 0) accuracy = result.offsets.MeanAbsoluteMs();
  // Written now, not when the player picks what comes next: a win followed by Home or by closing
  // the window keeps its record and unlocks the next level.
  UserData& user = UserData::GetInstance();
  if (user.IsPlayingOwn()) {
    user.EndOwnAttempt(user.PlayingOwn(), result.PercentReached(), won, accuracy);
  } else {
    user.EndAttempt(user.CurrentLevel(), result.PercentReached(), won, accuracy);
  }
}

void GameStatePlay::OnConductorReady(Conductor*) {
  Game& game = *gameEntity;
  if (auto pivot = game.ChoosenDot()) pivot->ischosen = true;
  if (auto ui = game.ingameUIController) {
    ui->SetBeatTextVisible(true);
    ui->SetTutorialTextVisible(true);
  }
}

void GameStatePlay::OnConductorPlay(Conductor*) {
  if (auto ui = gameEntity->ingameUIController) {
    if (!ui->IsShowingGo()) ui->SetBeatTextVisible(false);
    ui->SetTutorialTextVisible(false);
  }
}

void GameStatePlay::CameraFollow() {
  Game& game = *gameEntity;
  auto camera = game.gameCamera;
  auto pivot = game.ChoosenDot();
  if (!camera || !pivot) return;
  engine::Vec3 current = camera->node().position();
  engine::Vec3 target = pivot->node().position();
  camera->frompos = current;
  camera->topos = {target.x, target.y, current.z};
  camera->SetTimer(0);
  camera->Pulse();
}

void GameStatePlay::OnHit(DotObject* dotObj, FloorObject* floorObj) {
  Game& game = *gameEntity;
  game.SetChoosenDot(dotObj->otherDot);
  CameraFollow();
  game.SetCurrentSeqID(floorObj->seqID);
  const float count = static_cast<float>(game.World()->Count());
  game.SetPercent(std::floor((static_cast<float>(game.CurrentSeqID() + 1) / count) * 100.f));
  if (floorObj->isportal) game.won = true;
  if (auto ui = game.ingameUIController) ui->UpdateProgress(game.Percent());
  RelightReachedTiles();
  if (floorObj->sfxnum != -1) SoundManager::Instance(game.world())->PlaySFX(floorObj->sfxnum);
}

void GameStatePlay::RelightReachedTiles() {
  Game& game = *gameEntity;
  // The unbroken run of lit tiles from the start; the end of the list stops it too, since once
  // the last tile is reached every tile is lit. Of the run, those on screen take a new colour,
  // in path order; the index finds them without walking the run.
  m_litTiles.CatchUp(*game.World());
  auto camera = engine::Camera::main(game.world());
  if (!camera) return;
  const engine::Vec3 centre = camera->node().position();
  for (FloorObject* tile : m_litTiles.Near({centre.x, centre.y}, ScreenReach(*camera)))
    if (tile->floorsprite && VisibleOnScreen(*camera, *tile->floorsprite)) tile->SetToRandomSprite();
}

void GameStatePlay::OnSwitch(DotObject* dot, FloorObject* floor) {
  if (!floor) return;
  gameEntity->SetChoosenDot(dot->otherDot);
  CameraFollow();
}

void GameStatePlay::OnDamage(DotObject* dot) {
  if (!gameEntity->attemptEnded) m_failure = dot ? dot->FailedTapReason() : FailureReason::late;
  EndAttempt();
}

void GameStatePlay::OnMissed(DotObject*) {
  if (!gameEntity->attemptEnded) m_failure = FailureReason::no_tap;
  EndAttempt();
}

void GameStatePlay::EndAttempt() {
  Game& game = *gameEntity;
  if (game.m_effectManager && !game.m_effectManager->m_effects.empty()) {
    if (DotObject* moving = MovingDot(game)) {
      auto sprite = moving->GetComponentInChildren<engine::SpriteRenderer>();
      if (sprite && game.m_effectManager->m_effects[0])
        game.m_effectManager->m_effects[0]->play(&sprite->node(), nullptr, {});
    }
  }
  if (game.m_visualizer) game.m_visualizer->Flash(SpectrumVisualizer::BarStatus::miss);
  GameOver(false);
}

void GameStatePlay::OnStopped(DotObject*) { engine::Log::Info("Stopped"); }

void GameStatePlay::GameOver(bool disable) {
  Game& game = *gameEntity;
  if (game.failed || !game.isalive) return;
  game.failed = true;
  ReportResult(game.won);
  game.SetResponsive(!disable);
  game.StopMusic();
  if (game.Dot()) game.Dot()->SetEnabled(false);
  if (game.DotOther()) game.DotOther()->SetEnabled(false);
  auto manager = game.StateManager();
  if (DotObject* moving = MovingDot(game); moving && moving->m_isEnableReplay) {
    moving->ReplayFailStep();
    manager->ChangeState(Game::State::Failed);
  }
  // After a replay above, Failed is already current: unless the level was won, this second
  // request is for the current state, which the manager ignores, so it does nothing. It is the
  // change that counts when the moving dot had no replay to play.
  manager->ChangeState(game.won ? Game::State::Won : Game::State::Failed);
}

}  // namespace pivot
