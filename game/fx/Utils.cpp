/*
 * Small stateless helpers for noticing a new touch and turning a node in the plane.
 */
#include "game/fx/Utils.h"

#include "engine/runtime/Engine.h"

namespace pivot {

bool Utils::GetTouch() {
  engine::Engine* running = engine::Engine::TryCurrent();
  return running && GetTouch(running->input());
}

bool Utils::GetTouch(const engine::Input& input) {
  // Only touch 0 in its Began phase counts, so a finger held down is not reported again.
  return input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began;
}

void Utils::Rotate2D(engine::Node& trans, float rotation) {
  engine::Vec3 angles = trans.localEulerAngles();
  trans.SetLocalEulerAngles({angles.x, angles.y, rotation});
}

}  // namespace pivot
