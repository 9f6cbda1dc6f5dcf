#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
namespace {

// The World owns services by unique_ptr; the registry is shared so canvases can hold it weakly.
struct CanvasRegistryService {
  std::shared_ptr<CanvasRegistry> registry = std::make_shared<CanvasRegistry>();
};

}  // namespace

std::shared_ptr<CanvasRegistry> CanvasRegistry::Of(World& world) {
  if (auto* service = world.FindService<CanvasRegistryService>()) return service->registry;
  return world.AddService(std::make_unique<CanvasRegistryService>()).registry;
}

CanvasRegistry* CanvasRegistry::Find(const World& world) {
  auto* service = world.FindService<CanvasRegistryService>();
  return service ? service->registry.get() : nullptr;
}

void CanvasRegistry::Remove(Canvas* canvas) {
  auto it = std::find(canvases_.begin(), canvases_.end(), canvas);
  if (it != canvases_.end()) canvases_.erase(it);
}

}  // namespace engine
