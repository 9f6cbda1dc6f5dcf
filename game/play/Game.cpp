#include "game/play/Game.h"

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

}  // namespace pivot
