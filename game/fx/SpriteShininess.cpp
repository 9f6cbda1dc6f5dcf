/*
 * Borrows a sprite's material for a timed shine: play looks up the renderer and starts a routine
 * that swaps shader and colour, advances the wave once a frame, then calls back and undoes the
 * swap. Overlapping shines on one material share a count in m_remembered.
 */
#include "game/fx/SpriteShininess.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace pivot {

float SpriteShininess::PingPong(float t, float length) {
  if (length <= 0) return 0;
  // With length 0.7 the period is 1.4: t = 1.0 gives 0.7 - 0.3 = 0.4. fmod keeps the sign of t, so
  // -0.2 is first lifted to 1.2 and gives 0.2.
  float wrapped = std::fmod(t, 2 * length);
  if (wrapped < 0) wrapped += 2 * length;
  return length - std::fabs(wrapped - length);
}

void SpriteShininess::play(engine::Ref<engine::Node> target, OnFinishCallback callback, const std::vector<std::any>&) {
  m_callback = std::move(callback);
  m_target = target;
  auto renderer = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!renderer) return;  // nothing to shine on: no callback either
  StartRoutine(_AnimateManaShininess(renderer, m_duration));
}

engine::Routine SpriteShininess::_AnimateManaShininess(engine::Ref<engine::SpriteRenderer> renderer, float duration) {
  // The renderer's own material: the shared one the other sprites use is left alone.
  std::shared_ptr<engine::Material> material = renderer->material();
  // The shared_ptr held across frames keeps this address valid as the map key.
  Remembered& own = m_remembered[material.get()];
  if (own.running++ == 0) {
    own.shader = material->shader();
    own.color = material->GetColor(engine::shader_property::kColor);
  }
  material->SetShader(m_shader);
  material->SetColor(engine::shader_property::kColor, m_color);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += world().deltaTime();
    material->SetFloat(engine::shader_property::kShininess,
                       PingPong(static_cast<float>(world().time().time), m_signature));
    co_await engine::NextFrame();
  }
  // Called before the restore, so the callback still finds the shine's shader in place.
  if (m_callback) m_callback(this);
  Remembered& restore = m_remembered[material.get()];
  if (--restore.running == 0) {
    material->SetShader(restore.shader);
    material->SetColor(engine::shader_property::kColor, restore.color);
    m_remembered.erase(material.get());
  }
}

}  // namespace pivot
