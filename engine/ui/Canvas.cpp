/*
 * Turns a screen size into a canvas scale and rectangle, and keeps the canvas listed in its
 * World's CanvasRegistry while it is enabled. The setters refuse sizes and scales that are not
 * positive, because ScaleFactor divides by the reference resolution and CanvasRect divides by the
 * scale.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/NumberText.h"

namespace engine {

Canvas::~Canvas() { LeaveRegistry(); }

void Canvas::SetReferenceResolution(Vec2 resolution) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(resolution.x > 0 && resolution.y > 0)) {
    Log::Warning("Canvas '" + name() + "': reference resolution " + NumberText(resolution.x) + "x" +
                 NumberText(resolution.y) + " ignored; both sides must be positive");
    return;
  }
  referenceResolution_ = resolution;
}

void Canvas::SetConstantScale(float scale) {
  if (!(scale > 0)) {
    Log::Warning("Canvas '" + name() + "': constant scale " + NumberText(scale) +
                 " ignored; it must be positive");
    return;
  }
  constantScale_ = scale;
}

float Canvas::ScaleFactor(Vec2 screenSize) const {
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScale_;
  if (!(screenSize.x > 0 && screenSize.y > 0)) return 1;
  // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half as high
  // as the reference scales by 1 at match 0.5.
  const float logWidth = std::log2(screenSize.x / referenceResolution_.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution_.y);
  // For a 1080x1920 reference, a 2160x1920 screen has logarithms 1 and 0; at match 0.5 the scale
  // is 2^0.5, about 1.41, and the canvas is about 1527 by 1358 units.
  return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

LocalRect Canvas::CanvasRect(Vec2 screenSize) const {
  const float scale = ScaleFactor(screenSize);
  return {0, 0, screenSize.x / scale, screenSize.y / scale};
}

void Canvas::OnEnable() {
  // Leaving first keeps the canvas from being listed twice if it is enabled again without a
  // disable.
  LeaveRegistry();
  auto registry = CanvasRegistry::Of(world());
  registry->Add(this);
  registry_ = registry;
}

void Canvas::OnDisable() { LeaveRegistry(); }

void Canvas::LeaveRegistry() {
  // The lock fails when the registry is already gone or was never joined, so repeated calls from
  // OnDisable and the destructor do nothing.
  if (auto registry = registry_.lock()) registry->Remove(this);
  registry_.reset();
}

}  // namespace engine
