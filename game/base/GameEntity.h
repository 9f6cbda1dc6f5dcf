#pragma once
// The common base of the play scene's dots and tiles, so that the GameWorld can list them.

#include "engine/core/Component.h"

namespace pivot {

class GameEntity : public engine::Component {};

}  // namespace pivot
