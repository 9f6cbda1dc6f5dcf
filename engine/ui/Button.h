#pragma once
// A push button: raises onClick when clicked (a press and a release over it, see UiSystem.h).
// The press is taken from the game, so a click is never also a game tap.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
 public:
  Button() = default;

  Event<> onClick;

 protected:
  void OnClick() override { onClick.Raise(); }
};

}  // namespace engine
