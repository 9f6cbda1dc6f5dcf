#pragma once
// The first state of the play scene: on entry it builds the whole level at once (level and song
// data, tiles, dots, the root's Initialize, the interface's actions), then waits frame by frame
// for the music to be loaded and changes to Play. A level that cannot start (missing data, a
// malformed string, a song the clock cannot follow, music that cannot be loaded) is shown to the
// player as such, with the way home, instead of waiting for ever.

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "game/level/DataLoader.h"
#include "game/play/LevelLoader.h"
#include "game/play/GameStateBase.h"

namespace pivot {

class GameStateInit : public GameStateBase {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Exit() override;
  void Update() override {}

  // Builds the level; false (after telling the player) when it cannot be played.
  bool Setup();

 private:
  static engine::Routine C_WaitSetupAndProceedToPlay(engine::Ref<Game> game);

  std::unique_ptr<LevelLoader> levelLoader;
  std::unique_ptr<DataLoader> dataLoader;
};

}  // namespace pivot
