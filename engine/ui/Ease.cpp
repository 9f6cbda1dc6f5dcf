/*
 * Evaluates an easing curve at a progress value clamped to [0, 1].
 */
#include "engine/ui/Ease.h"

#include "engine/core/Math.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves meet at 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutBack: {
      // The classic back curve with an overshoot of about 10 %.
      constexpr float kOvershoot = 1.70158f;
      const float u = t - 1;
      // u runs from -1 to 0: t = 0 gives 0, t = 0.5 already about 1.088, t = 1 gives 1.
      return 1 + u * u * ((kOvershoot + 1) * u + kOvershoot);
    }
    case Ease::Step: return t >= 1 ? 1.f : 0.f;
  }
  return t;
}

}  // namespace engine
