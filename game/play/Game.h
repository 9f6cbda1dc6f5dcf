#pragma once
// The play scene's root component. This file holds, for now, what the play-scene states and the
// level share with it: the identifiers of the play-scene states. The root's references, flags
// and operations join it when the dots and the camera are built.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"

namespace pivot {

class Game : public engine::Component {
 public:
  // The play-scene state identifiers. There is no 0; nothing is registered under Exit.
  enum class State : std::int32_t { Init = 1, Play = 2, Pause = 3, Failed = 4, Won = 5, Exit = 6 };
};

// "Init", "Play", ...; empty for a value without a name (it then prints as its number).
std::string_view EnumeratorName(Game::State state);

}  // namespace pivot
