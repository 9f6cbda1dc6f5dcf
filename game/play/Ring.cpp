/*
 * Runs the ring's spin and its scale change every frame. FollowPivotRole starts a change when the
 * dot's role flips, and Update then plays it from scaleStart to scaleEnd.
 */
#include "game/play/Ring.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/play/DotObject.h"

namespace pivot {

void Ring::Awake() {
  if (!dot)
    engine::Log::Error("Ring on '" + node().name() +
                       "' has no dot; set `dot` in the dot template (the ring then only spins)");
}

void Ring::Update() {
  Spin();
  FollowPivotRole();
  scaletimer += world().deltaTime();
  // With a duration of 0.1, a timer at 0.05 gives 0.5; past the end, the clamp holds scaleEnd.
  float t = scaleduration > 0 ? scaletimer / scaleduration : 1.f;  // a zero duration changes at once
  node().SetLocalScale(engine::math::Slerp(scaleStart, scaleEnd, engine::math::Clamp01(t)));
}

void Ring::Spin() {
  engine::Vec3 angles = node().localEulerAngles();
  // Counterclockwise is positive, so a clockwise turn lowers the roll.
  node().SetLocalEulerAngles({angles.x, angles.y, angles.z - kSpinPerFrame});
}

void Ring::FollowPivotRole() {
  if (!dot) return;
  // Comparing with modeflag restarts the timer only on a flip; restarting it every frame would
  // keep the change from ever finishing.
  if (dot->ischosen && !modeflag) {
    modeflag = true;
    float s = 2 - dot->node().localScale().x;
    scaleStart = {0, 0, 0};
    scaleEnd = {s, s, s};
    scaletimer = 0;
  }
  if (!dot->ischosen && modeflag) {
    modeflag = false;
    scaleStart = {1, 1, 1};
    scaleEnd = {0, 0, 0};
    scaletimer = 0;
  }
}

}  // namespace pivot
