#pragma once
// Switches the outline of its node's sprite on while enabled and off when disabled, through the
// renderer's own property set ("_Outline" and "_OutlineColor"), so sprites that share a material
// keep their own outline. The properties are written every frame, so a new `color` shows in the
// next frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace pivot {

class SpriteOutline : public engine::Component {
 public:
  static constexpr float kOutlineWidth = 5.f;

  engine::Color color = engine::Color::White();

  // Sets "_Outline" to 5 (on) or 0 (off) and "_OutlineColor" to `color`, keeping the
  // renderer's other overrides.
  void UpdateOutline(bool outline);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
};

}  // namespace pivot
