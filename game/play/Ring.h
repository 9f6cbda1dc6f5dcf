#pragma once
// A spinning ring round a dot that grows while the dot is the pivot and shrinks away when it
// stops being the pivot. It lives on a child node of the dot template; the template sets `dot`
// and may change `scaleduration`.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace pivot {

class DotObject;

class Ring : public engine::Component {
 public:
  // Degrees the ring turns, clockwise on screen, every frame (whatever the frame rate).
  static constexpr float kSpinPerFrame = 0.5f;

  engine::Ref<DotObject> dot;   // template reference: the dot whose pivot role the ring shows
  engine::Vec3 scaleStart{};    // scale at the start of the current change
  engine::Vec3 scaleEnd{};      // scale at its end
  float scaletimer = 0;         // seconds since the current change began
  float scaleduration = 0.1f;   // seconds a change takes
  bool modeflag = true;         // shown mode: the ring last grew

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Spin();
  void FollowPivotRole();
};

}  // namespace pivot
