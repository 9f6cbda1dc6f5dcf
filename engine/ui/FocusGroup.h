#pragma once
// FocusGroup: marks a part of the interface as a menu that arrows, Enter, Space and a gamepad can
// move through (see FocusNavigator.h). The controls under a node with an enabled FocusGroup, the
// nearest one above them deciding, can take the focus; a disabled group keeps its controls out
// (a dialog that reads the arrows itself). Controls under no group never take the focus, so the
// keys of a screen without one (a level being played) stay taps.

#include "engine/core/Component.h"

namespace engine {

class Node;

class FocusGroup final : public Component {
 public:
  // Whether the controls of `node` can take the focus: the nearest FocusGroup at or above it
  // exists and is enabled.
  static bool Admits(const Node& node);
};

}  // namespace engine
