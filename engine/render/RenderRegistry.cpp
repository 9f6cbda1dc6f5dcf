/*
 * Attaches one registry to a World on first demand and keeps its sprite renderers in a dense
 * vector, with a map from renderer to index so that removal needs no search. The vector, the map
 * and the grid must change together.
 */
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

void RenderRegistry::Add(SpriteRenderer* renderer) {
  if (spritePlaces_.count(renderer)) return;
  spritePlaces_[renderer] = sprites_.size();
  sprites_.push_back(renderer);
  grid_.Add(renderer);
}

void RenderRegistry::Remove(SpriteRenderer* renderer) {
  auto it = spritePlaces_.find(renderer);
  if (it == spritePlaces_.end()) return;
  const size_t place = it->second;
  spritePlaces_.erase(it);
  // The last element fills the gap and its index is corrected: removing A from [A, B, C] leaves
  // [C, B], with C now at 0.
  if (place + 1 != sprites_.size()) {
    sprites_[place] = sprites_.back();
    spritePlaces_[sprites_[place]] = place;
  }
  sprites_.pop_back();
  grid_.Remove(renderer);
}

// One counter serves all worlds; relaxed ordering suffices because only the numbers themselves
// matter.
std::uint64_t RenderRegistry::NextCreationIndex() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
