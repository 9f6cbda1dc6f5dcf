#pragma once
// What a backend's renderer tells the rest of the engine about the screen it draws to. The
// platform adds its renderer to the World as this service (World::AddService<RenderTarget>), so
// game code can convert touches to world positions without knowing the backend:
//   auto& screen = world.Service<RenderTarget>();
//   Vec3 p = Camera::main(world)->ScreenToWorldPoint(touch.position, screen.screenSize());

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  // The drawable size in pixels.
  virtual Vec2 screenSize() const = 0;
  // Frames presented so far.
  virtual std::int64_t presentedFrames() const = 0;
};

}  // namespace engine
