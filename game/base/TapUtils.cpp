/*
 * Reads taps from a given input, or from the running Engine's, and turns nodes in the plane.
 */
#include "game/base/TapUtils.h"

#include "engine/runtime/Engine.h"

namespace pivot {

bool Utils::GetTouch() {
  engine::Engine* running = engine::Engine::TryCurrent();
  return running && GetTouch(running->input());
}

bool Utils::GetTouch(const engine::Input& input) {
  return input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began;
}

bool Utils::PlayerTapped() {
  engine::Engine* running = engine::Engine::TryCurrent();
  return running && PlayerTapped(running->input());
}

bool Utils::PlayerTapped(const engine::Input& input) {
  // A key or button counts at once; the check for a taken touch below concerns touches only.
  if (input.anyKeyDown()) return true;
  // GetTouch goes first, as it establishes that touch 0 exists before its fingerId is read.
  return GetTouch(input) && !input.IsTouchTaken(input.GetTouch(0).fingerId);
}

void Utils::Rotate2D(engine::Node& trans, float rotation) {
  engine::Vec3 angles = trans.localEulerAngles();
  trans.SetLocalEulerAngles({angles.x, angles.y, rotation});
}

}  // namespace pivot
