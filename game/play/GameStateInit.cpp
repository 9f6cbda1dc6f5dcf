/*
 * Builds the level on entry and hands over to Play once the conductor is ready. Setup runs in
 * dependency order: level data names the clip, the clip holds the level string, the tiles come
 * from that string, and the dots must exist before Game::Initialize uses them. The first step that
 * fails reports through CannotPlay and stops the rest. On success a routine polls the Game's flags
 * each frame.
 */
#include "game/play/GameStateInit.h"

#include "engine/core/World.h"
#include "game/base/UserData.h"
#include "game/play/DotObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/base/GameWorld.h"
#include "game/ui/IngameUI.h"

namespace pivot {

void GameStateInit::Enter(engine::Ref<engine::Node> entity) {
  GameStateBase::Enter(entity);
  levelLoader = std::make_unique<LevelLoader>();
  dataLoader = std::make_unique<DataLoader>();
  // After a failed setup no routine is started, so the scene stays in Init.
  if (!Setup()) return;
  // Started on the world's routines and not on the Game, which is why the routine checks on each
  // pass that the Game still exists.
  gameEntity->world().routines().Start(C_WaitSetupAndProceedToPlay(gameEntity));
}

void GameStateInit::Exit() {
  levelLoader.reset();
  dataLoader.reset();
}

bool GameStateInit::Setup() {
  Game& game = *gameEntity;
  const int level = UserData::GetInstance().CurrentLevel();
  const std::string levelName = "level " + std::to_string(level);
  GameData data;
  data.levelData = dataLoader->loadLevel(level);
  if (!data.levelData) {
    game.CannotPlay("there is no data for " + levelName);
    return false;
  }
  data.clipData = dataLoader->loadClip(data.levelData->clipName);
  if (!data.clipData) {
    game.CannotPlay("the song data '" + data.levelData->clipName + "' of " + levelName + " is missing");
    return false;
  }
  // A returned error means the string was malformed; an empty result means the tiles were made.
  if (auto error = levelLoader->MakeLevel(*game.m_world, game.m_floorPrefab, data.clipData->levelData, levelName)) {
    game.CannotPlay("the level string of " + levelName + " is malformed at position " +
                    std::to_string(error->position) + ": " + error->reason);
    return false;
  }
  engine::Node& worldNode = game.m_world->node();
  game.SetDot(LevelLoader::createGameEntity<DotObject>(game.m_dotPrefab, worldNode));
  game.SetDotOther(LevelLoader::createGameEntity<DotObject>(game.m_dotOtherPrefab, worldNode));
  if (!game.Dot() || !game.DotOther()) {
    game.CannotPlay("the dots could not be made");
    return false;
  }
  // Initialize may itself end in CannotPlay. Setup still returns true then, and the waiting
  // routine sees the flag and stops.
  game.Initialize(data);
  if (auto ui = game.ingameUIController) {
    ui->onQuit.Join(&game, &Game::Quit);
    ui->onRetry.Join(&game, &Game::Restart);
    ui->onNextLevel.Join(&game, &Game::nextLevel);
  }
  return true;
}

engine::Routine GameStateInit::C_WaitSetupAndProceedToPlay(engine::Ref<Game> game) {
  // Waiting a frame first keeps the change to Play out of Init's own Enter, even if the conductor
  // was ready at once.
  co_await engine::NextFrame();
  for (;;) {
    if (!game || game->cannotPlay()) co_return;  // the scene went away, or the level cannot start
    if (game->IsInitialized()) {
      game->StateManager()->ChangeState(Game::State::Play);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

}  // namespace pivot
