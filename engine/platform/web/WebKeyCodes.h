#pragma once
// WebKeyCodes: the browser's key names (KeyboardEvent.key) as the engine's key codes, the numbers
// every backend reports (engine/input/KeyCodes.h): printable keys are their lower-case character,
// named keys the numbers the desktop backend reports for them.

#include <optional>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

struct WebKey {
  KeyCode code = 0;
  bool control = false;  // a modifier or lock: held, but not a press (Input::ControlKeyDown)
};

// The key for a KeyboardEvent.key value; none for keys the engine has no number for.
std::optional<WebKey> WebKeyFromName(std::string_view name);

}  // namespace engine
