#pragma once
// UICanvas: the common base of the game's canvases (home screen, message box). A canvas only
// turns its controls' clicks into callbacks; controllers decide what a click does.

#include "engine/core/Component.h"

namespace pivot {

class UICanvas : public engine::Component {};

}  // namespace pivot
