/*
 * Limits a panel's opacity for drawing without changing the stored value.
 */
#include "engine/ui/Panel.h"

#include "engine/core/Math.h"

namespace engine {

float Panel::drawAlpha() const { return math::Clamp01(alpha_); }

}  // namespace engine
