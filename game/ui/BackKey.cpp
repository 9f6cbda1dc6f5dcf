#include "game/ui/BackKey.h"

#include "engine/runtime/Engine.h"

namespace pivot {

namespace {
// An Escape that the interface took (a text field cancelling its edit) has done its work.
bool EscapeTaken(const engine::Input& input) {
  for (const engine::Press& press : input.presses())
    if (press.key == BackKey::kEscape && press.taken) return true;
  return false;
}
}  // namespace

void BackKey::Update() {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return;
  const engine::Input& input = running->input();
  const bool escape = input.GetKeyDown(kEscape) && !EscapeTaken(input);
  if (escape || input.GetGamepadButtonDown(engine::GamepadButton::B)) onPressed.Raise();
}

}  // namespace pivot
