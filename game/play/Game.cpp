#include "game/play/Game.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/play/GameStateManager.h"

namespace pivot {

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

void Game::Awake() {
  if (m_stateManager) m_stateManager->Configure(&node());
}

void Game::Restart() { world().LoadScene(kSceneName); }

}  // namespace pivot
