#pragma once
// A scene node: a name, an active flag, a place in the hierarchy, a transform and components.
//
// The transform keeps local position, local rotation (set and read as Euler angles in degrees, or
// as a quaternion) and local scale; the world transform is derived from the parent chain and
// cached until something above changes. World position and rotation can be set directly; the
// local values are solved from the parent.
//
// Nodes are created and destroyed through the World (World::CreateNode, World::Destroy). A node
// owns its children and its components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

class Node final : public Object {
 public:
  Node(World& world, std::string name);
  ~Node() override;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- activation ---------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating calls Awake (the first time) and OnEnable on the enabled components of every node
  // that becomes active in the hierarchy; deactivating calls OnDisable on them and ends the
  // routines their components own.
  void SetActive(bool active);

  // --- hierarchy ----------------------------------------------------------------------------
  Ref<Node> parent() const { return parent_; }
  Node* parentPtr() const { return parent_; }
  Node& root();
  size_t childCount() const { return children_.size(); }
  Ref<Node> child(size_t index) const;
  // A direct child by name, or a path of names separated by '/'. None when absent.
  Ref<Node> Find(std::string_view path) const;
  // Moves this node under `parent` (nullptr: to the root level). With worldPositionStays the
  // world position, rotation and scale are kept, otherwise the local values are.
  void SetParent(Node* parent, bool worldPositionStays = true);
  bool IsChildOf(const Node& ancestor) const;
  int siblingIndex() const;

  // --- transform ----------------------------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 degrees);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const { return localToWorld().Translation(); }
  void SetPosition(Vec3 worldPosition);
  Quat rotation() const;
  void SetRotation(Quat worldRotation);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetEulerAngles(Vec3 worldDegrees) { SetRotation(Quat::FromEuler(worldDegrees)); }
  // Scale of the world transform, ignoring any skew from rotated, non-uniformly scaled parents.
  Vec3 lossyScale() const;

  const Mat4& localToWorld() const;
  // Grows each time this node's world matrix is recomputed after a change above or at it;
  // lets caches (such as the physics grid) notice that a node moved.
  std::uint64_t worldVersion() const { localToWorld(); return worldVersion_; }
  Mat4 worldToLocal() const { return localToWorld().AffineInverse(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorld().TransformPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().TransformPoint(world); }
  // Moves the node by a world-space offset.
  void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }

  // --- components ---------------------------------------------------------------------------
  // Adds a component of type T built from `args`. Its Awake runs at once when the node is active
  // in the hierarchy (or when a scene or template being built finishes), otherwise on the first
  // activation; OnEnable follows when it is enabled and active.
  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), T::template OverridesUpdate<T>());
    return raw;
  }

  // The first component of type T on this node, or none. A component whose Destroy was asked
  // for is still found until the end of the frame, when it really goes.
  template <class T>
  Ref<T> GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // Every live component of type T on this node.
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> found;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
  }

  // The first component of type T on this node or its descendants (depth first, in child order).
  // Inactive nodes are skipped unless includeInactive is set.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    Ref<T> found;
    Visit(includeInactive, [&](const Node& n) {
      if (!found) found = n.GetComponent<T>();
      return !found;
    });
    return found;
  }

  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> found;
    Visit(includeInactive, [&](const Node& n) {
      for (auto& c : n.GetComponents<T>()) found.push_back(c);
      return true;
    });
    return found;
  }

  size_t componentCount() const { return components_.size(); }
  Component* componentAt(size_t i) const { return components_[i].get(); }

  // Calls fn on this node and its descendants, depth first, while fn returns true.
  template <class Fn>
  bool Visit(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (auto& c : children_)
      if (!c->Visit(includeInactive, fn)) return false;
    return true;
  }

  bool persistent() const { return persistent_; }

 private:
  friend class World;
  friend class Component;

  void Attach(std::unique_ptr<Component> component, bool overridesUpdate);
  void MarkTransformDirty();
  void NotifyTransformWatchers();
  void CollectActivationChange(bool nowActive, std::vector<Node*>& changed);
  void ApplyActiveInHierarchy(bool parentActive);
  std::unique_ptr<Node> DetachChild(Node* child);

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 worldMatrix_{};
  mutable bool worldDirty_ = true;
  mutable std::uint64_t worldVersion_ = 0;
  std::uint32_t transformWatchers_ = 0;  // components that asked for OnTransformChanged
};

}  // namespace engine
