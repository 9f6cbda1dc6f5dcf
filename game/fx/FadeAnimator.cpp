/*
 * Fades all sprites under a node by writing their alpha, either immediately or through a routine
 * that moves it once per frame. FadeIn and FadeOut only fix the starting opacity and pass on to
 * Fade, which gathers the sprites once, so sprites added later are not part of a running fade.
 */
#include "game/fx/FadeAnimator.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace pivot {
namespace {

std::vector<engine::Ref<engine::SpriteRenderer>> SpritesUnder(engine::Node& node) {
  return node.GetComponentsInChildren<engine::SpriteRenderer>(false);
}

void SetOpacity(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers, float alpha) {
  for (auto& r : renderers) {
    if (!r) continue;
    engine::Color c = r->color();
    c.a = alpha;
    r->SetColor(c);
  }
}

}  // namespace

void FadeEffectAnimator::FadeIn(engine::Ref<engine::Node> obj, float to, float duration) { Fade(obj, duration, 0.f, to); }

void FadeEffectAnimator::FadeOut(engine::Ref<engine::Node> obj, float to, float duration) { Fade(obj, duration, 1.f, to); }

void FadeEffectAnimator::Fade(engine::Ref<engine::Node> obj, float duration, float fromAlpha, float toAlpha) {
  // Equal ends leave the sprites untouched, whatever opacity they have now.
  if (fromAlpha == toAlpha || !obj) return;
  // This also keeps a zero duration away from the division in FadeRoutine.
  if (duration <= 0) {
    SetOpacity(SpritesUnder(*obj), toAlpha);
    return;
  }
  StartRoutine(FadeRoutine(SpritesUnder(*obj), duration, fromAlpha, toAlpha));
}

engine::Routine FadeEffectAnimator::FadeRoutine(std::vector<engine::Ref<engine::SpriteRenderer>> renderers,
                                                float duration, float fromAlpha, float toAlpha) {
  const float step = (toAlpha - fromAlpha) / duration;
  // Clamping makes the value land exactly on toAlpha, which the equality test in the loop relies
  // on to end the fade.
  const float low = std::min(fromAlpha, toAlpha), high = std::max(fromAlpha, toAlpha);
  float value = fromAlpha;
  for (;;) {
    // Reached in the previous step: the frame waited since then was the one more frame.
    if (value == toAlpha) co_return;
    value = engine::math::Clamp(value + step * world().deltaTime(), low, high);
    SetOpacity(renderers, value);
    co_await engine::NextFrame();
  }
}

}  // namespace pivot
