/*
 * Runs a per-frame routine that drives a sprite's opacity in a sawtooth and then reports to the
 * caller. Without a renderer the routine still takes its full time and calls back.
 */
#include "game/fx/Blinking.h"

#include <cmath>

#include "engine/core/World.h"

namespace pivot {

void Blinking::play(engine::Ref<engine::Node> target, OnFinishCallback callback, const std::vector<std::any>&) {
  m_renderer = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
  StartRoutine(Blink(std::move(callback)));
}

engine::Routine Blinking::Blink(OnFinishCallback callback) {
  float elapsed = 0.01f;
  // Only the fraction becomes opacity, so 1 starts the blink at 0; a ramp of 1.5 gives 0.5, and at
  // 2 it drops to 0 again.
  float ramp = 1.f;
  // The routine reads m_renderer at every step: a second play redirects a running blink.
  engine::Color remembered = m_renderer ? m_renderer->color() : engine::Color::White();
  for (;;) {
    const float dt = world().deltaTime();
    ramp += kRampSpeed * dt;
    if (m_renderer) {
      engine::Color c = remembered;
      c.a = ramp - std::floor(ramp);
      m_renderer->SetColor(c);
    }
    elapsed += dt;
    if (elapsed >= kTotalTime) break;
    co_await engine::NextFrame();
  }
  if (m_renderer) {
    engine::Color c = remembered;
    c.a = 1.f;
    m_renderer->SetColor(c);
  }
  if (callback) callback(this);
  co_await engine::NextFrame();
}

}  // namespace pivot
