/*
 * Compares the world's frame count with the one stored at the last granted navigation, so nothing
 * needs resetting between frames.
 */
#include "game/base/NavigationGate.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace pivot {

bool NavigationGate::Begin(engine::World& world, std::string_view navigation) {
  NavigationGate* gate = world.FindService<NavigationGate>();
  // The first request creates the gate, whose frame of -1 lets a request in frame 0 through.
  if (!gate) gate = &world.AddService(std::make_unique<NavigationGate>());
  const std::int64_t frame = world.time().frameCount;
  if (gate->m_frame == frame) {
    engine::Log::Info(std::string(navigation) + " is ignored: " + gate->m_navigation +
                      " was already chosen in this frame (one way out per frame)");
    return false;
  }
  gate->m_frame = frame;
  gate->m_navigation = std::string(navigation);
  return true;
}

}  // namespace pivot
