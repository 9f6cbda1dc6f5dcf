#pragma once
// Utils: the tap rule the play states read (a new first touch, and the player's tap of the frame:
// a key, a mouse button or a new touch that the interface did not take), and the rotation of a
// node in the screen plane that the tiles use. The file is named for the tap rule, its main use;
// the class keeps its short name.

#include "engine/core/Node.h"
#include "engine/input/Input.h"

namespace pivot {

class Utils {
 public:
  // True when a touch is on the screen and the first one (index 0) began this frame. Moving,
  // resting or ending touches, and further fingers, do not count. Reads the running Engine's
  // input; false when no Engine runs.
  static bool GetTouch();
  static bool GetTouch(const engine::Input& input);

  // The player's tap of this frame, as the play states read it: any key or mouse button went
  // down, or the first touch began. A press that the interface took (a button) is not a tap, nor
  // is a control key (a modifier, lock or function key: Input::ControlKeyDown).
  static bool PlayerTapped();
  static bool PlayerTapped(const engine::Input& input);

  // Sets the node's local roll (degrees, counterclockwise) and keeps its other two angles.
  static void Rotate2D(engine::Node& trans, float rotation);
};

}  // namespace pivot
