/*
 * Records each presented frame as two lists, one from the render collector and one from the UI
 * system, after giving the registered cameras the aspect of the same screen size.
 */
#include "engine/platform/headless/HeadlessRenderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// The defaults go in first because SetScreenSize keeps the old value when it refuses its
// arguments. HeadlessRenderer(0, 5) therefore ends at 1280 by 720, and Present does not divide by
// zero.
HeadlessRenderer::HeadlessRenderer(int width, int height)
    : screenSize_(static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)) {
  SetScreenSize(width, height);
}

void HeadlessRenderer::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Warning(std::string("HeadlessRenderer: screen size ")
                     .append(std::to_string(width))
                     .append("x")
                     .append(std::to_string(height))
                     .append(" ignored; width and height must be positive"));
    return;
  }
  screenSize_ = {static_cast<float>(width), static_cast<float>(height)};
}

void HeadlessRenderer::Present(World& world) {
  if (const RenderRegistry* registry = RenderRegistry::Find(world))
    for (Camera* camera : registry->cameras()) camera->SetAspect(screenSize_.x / screenSize_.y);
  collector_.Collect(world, lastFrame_);
  if (UiSystem* ui = world.FindService<UiSystem>()) {
    ui->Collect(world, screenSize_, textMeasurer_, lastUi_);
  } else {
    // Otherwise the previous frame's UI would stay in the record.
    lastUi_.Clear();
  }
  ++presentedFrames_;
}

}  // namespace engine
