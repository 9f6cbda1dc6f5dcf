#pragma once
// The renderers and cameras of a World that are enabled on active nodes, so that drawing a
// frame does not walk the whole node tree. Each renderer joins in its OnEnable and leaves in its
// OnDisable (and, should neither run, when it is destroyed).
//
// The registry is a World service, added the first time a renderer or camera is enabled. A
// member holds it through a weak pointer, so a member outliving the registry (or the other way
// round, while the World is taken down) never touches freed memory.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/SpriteGrid.h"

namespace engine {

class World;
class SpriteRenderer;
class TrailRenderer;
class Camera;

class RenderRegistry {
 public:
  // The registry of this world, added as a service on first use.
  static std::shared_ptr<RenderRegistry> Of(World& world);
  // The registry of this world, or null when no renderer or camera was ever enabled in it.
  static RenderRegistry* Find(const World& world);
  // Increasing numbers handed to renderers and cameras when they are made, so draw order and
  // camera choice can fall back to creation order.
  static std::uint64_t NextCreationIndex();

  void Add(SpriteRenderer* renderer);
  void Add(TrailRenderer* renderer) { trails_.push_back(renderer); }
  void Add(Camera* camera) { cameras_.push_back(camera); }
  void Remove(SpriteRenderer* renderer);
  // A member sprite renderer moved or changed its sprite: the grid files it again.
  void SpriteChanged(SpriteRenderer* renderer) { grid_.MarkChanged(renderer); }
  void Remove(TrailRenderer* renderer) { Erase(trails_, renderer); }
  void Remove(Camera* camera) { Erase(cameras_, camera); }

  // In no particular order; sort by creationIndex() where order matters.
  const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_; }
  const std::vector<TrailRenderer*>& trailRenderers() const { return trails_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // The member sprite renderers by place in the world, to find those a view shows.
  SpriteGrid& spriteGrid() { return grid_; }

 private:
  template <class T>
  static void Erase(std::vector<T*>& members, T* member) {
    auto it = std::find(members.begin(), members.end(), member);
    if (it == members.end()) return;
    *it = members.back();
    members.pop_back();
  }

  std::vector<SpriteRenderer*> sprites_;
  std::unordered_map<const SpriteRenderer*, size_t> spritePlaces_;  // index in sprites_
  SpriteGrid grid_;
  std::vector<TrailRenderer*> trails_;
  std::vector<Camera*> cameras_;
};

// A component's place in its world's registry: Join in OnEnable, Leave in OnDisable; leaving
// also happens when the membership (the component) is destroyed.
template <class T>
class RegistryMembership {
 public:
  explicit RegistryMembership(T* member) : member_(member) {}
  ~RegistryMembership() { Leave(); }
  RegistryMembership(const RegistryMembership&) = delete;
  RegistryMembership& operator=(const RegistryMembership&) = delete;

  // The registry joined, or null.
  std::shared_ptr<RenderRegistry> registry() const { return registry_.lock(); }

  void Join(World& world) {
    Leave();
    auto registry = RenderRegistry::Of(world);
    registry->Add(member_);
    registry_ = registry;
  }
  void Leave() {
    if (auto registry = registry_.lock()) registry->Remove(member_);
    registry_.reset();
  }

 private:
  T* member_;
  std::weak_ptr<RenderRegistry> registry_;
};

}  // namespace engine
