#pragma once
// Blinking: the sprite's opacity rises from 0 to 1 twice, 0.7 s each, then it is left fully
// opaque and the callback is called.

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "game/fx/Effect.h"

namespace pivot {

class Blinking : public Effect {
 public:
  static constexpr float kTotalTime = 1.4f;
  static constexpr float kRampSpeed = 1.4285714f;  // one ramp per 0.7 s

  void play(engine::Ref<engine::Node> target, OnFinishCallback callback,
            const std::vector<std::any>& paramList) override;

  engine::Ref<engine::SpriteRenderer> m_renderer;

 private:
  engine::Routine Blink(OnFinishCallback callback);
};

}  // namespace pivot
