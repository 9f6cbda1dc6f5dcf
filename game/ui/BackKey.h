#pragma once
// BackKey: raises onPressed in each frame in which Escape (the desktop's back key) or a gamepad's
// B button goes down (an Escape the interface took, such as a text field's cancel, does not count).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"

namespace pivot {

class BackKey : public engine::Component {
 public:
  // The SDL backend's key code for Escape.
  static constexpr engine::KeyCode kEscape = 27;

  engine::Event<> onPressed;

 protected:
  void Update() override;
};

}  // namespace pivot
