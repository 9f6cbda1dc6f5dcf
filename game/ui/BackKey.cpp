/*
 * Polls the input each frame; both keys going down together raise one event, and without a running
 * engine none.
 */
#include "game/ui/BackKey.h"

#include "engine/runtime/Engine.h"

namespace pivot {

void BackKey::Update() {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (running && (running->input().GetKeyDown(kEscape) || running->input().GetGamepadButtonDown(engine::GamepadButton::B))) onPressed.Raise();
}

}  // namespace pivot
