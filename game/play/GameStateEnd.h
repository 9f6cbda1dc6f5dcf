#pragma once
// The states after play: Pause (registered, never entered by the play scene), Failed (the
// failure effect on the moving dot, its replay, the zoom-out and the retry panel) and Won (the
// flash, the zoom-out, the level-complete or retry panel, the music paused).

#include <functional>

#include "engine/core/Routine.h"
#include "game/play/GameStateBase.h"

namespace pivot {

class Effect;

class GameStatePause : public GameStateBase {
 public:
  void Exit() override {}
  void Update() override {}
  void OnQuit();
  void OnContinue();
};

class GameStateFailed : public GameStateBase {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Exit() override {}
  void Update() override;
  void startCamZoom(Effect* e);
  void OnQuit();
  void OnContinue();

  bool waitingForReplay() const { return m_waitForReplace; }

 private:
  static engine::Routine LazyZoomout(engine::Ref<Game> game);

  bool m_waitForReplace = true;
};

class GameStateWon : public GameStateBase {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Exit() override {}
  void Update() override {}

 private:
  // Runs on the Game component, so it ends with the scene: a retry or next level pressed before
  // it has finished must not reach into the next scene.
  static engine::Routine C_LevelEndAnimation(engine::Ref<Game> game, std::function<void()> callback);
};

}  // namespace pivot
