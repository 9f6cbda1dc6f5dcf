#pragma once
// FocusLoss: raises onChanged with true when the application loses focus (the engine's
// application pause: another window took the focus, or the window was minimised) and with false
// when it comes back. It sits on an active canvas, so it hears the change whatever dialog is shown.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace pivot {

class FocusLoss : public engine::Component {
 public:
  engine::Event<bool> onChanged;  // true: the focus is lost

 protected:
  void OnApplicationPause(bool paused) override { onChanged.Raise(paused); }
};

}  // namespace pivot
