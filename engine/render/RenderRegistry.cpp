#include "engine/render/RenderRegistry.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {
namespace {

// The World owns its services by unique_ptr; the registry itself is shared so members can hold
// it weakly.
struct RenderRegistryService {
  std::shared_ptr<RenderRegistry> registry = std::make_shared<RenderRegistry>();
};

}  // namespace

std::shared_ptr<RenderRegistry> RenderRegistry::Of(World& world) {
  if (auto* service = world.FindService<RenderRegistryService>()) return service->registry;
  return world.AddService(std::make_unique<RenderRegistryService>()).registry;
}

RenderRegistry* RenderRegistry::Find(const World& world) {
  auto* service = world.FindService<RenderRegistryService>();
  return service ? service->registry.get() : nullptr;
}

std::uint64_t RenderRegistry::NextCreationIndex() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
