#pragma once
// A component: behaviour attached to a node.
//
// Lifecycle, in this order (each at most once except OnEnable/OnDisable/Update):
//   Awake      when created on a node that is active in the hierarchy, when the scene or template
//              being built around it is finished, or else at the node's first activation;
//   OnEnable   right after Awake, and whenever it is enabled again while its node is active;
//   Start      once, in the frame after it became active and enabled, before its first Update;
//   Update     every frame while enabled and its node is active in the hierarchy (a component
//              whose class does not override Update, or that said it has nothing to do with
//              SetReceivesUpdate(false), costs nothing per frame);
//   OnDisable  when disabled, when its node leaves the active hierarchy, and before OnDestroy;
//   OnDestroy  at the end of the frame in which Destroy was asked (only if it had its Awake).
// OnApplicationPause(true/false) is delivered when the application loses or regains focus.
//
// Routines started by a component (StartRoutine) keep running while it is disabled and end when it
// is destroyed or its node leaves the active hierarchy.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node& node() const { return *node_; }
  World& world() const;
  const std::string& name() const { return node_->name(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && node_->activeInHierarchy(); }

  template <class T>
  Ref<T> GetComponent() const { return node_->GetComponent<T>(); }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    return node_->GetComponentInChildren<T>(includeInactive);
  }

  // Starts a routine owned by this component. Its first step runs now, inside this call.
  // Starting a routine on a component whose node is inactive logs an error and does nothing.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Whether a class of component overrides Update, found from the type of &T::Update: it names
  // Component::Update unless some class between Component and T declares its own. An override
  // that cannot be named from Component (protected or private in T) is an override as well.
  template <class T>
  static constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
      return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
      return true;
  }

 protected:
  // Whether the World calls Update on this component (true unless said otherwise). A component
  // with nothing to do per frame until something happens (a tile until it becomes a portal)
  // turns it off, so that thousands of them cost nothing per frame.
  bool receivesUpdate() const { return receivesUpdate_; }
  void SetReceivesUpdate(bool receives);

  // Asks for OnTransformChanged calls: one each time the node's world matrix (or one above it)
  // goes from up to date to out of date. A node that moves again before anyone read its matrix
  // does not call again, so a watcher reads the matrix (node().localToWorld()) when it takes
  // note of a move, and once when it starts watching.
  void SetWatchesTransform(bool watches);
  virtual void OnTransformChanged() {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class World;
  friend class Node;


  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // between a delivered OnEnable and its OnDisable
  bool pendingAwake_ = false;    // created inside a scene/template build that is not finished
  bool overridesUpdate_ = true;  // the class has an Update of its own
  bool receivesUpdate_ = true;   // SetReceivesUpdate
  bool watchesTransform_ = false;  // SetWatchesTransform
  size_t worldIndex_ = 0;        // place in the World's list of components
  std::uint64_t creation_ = 0;   // order of attachment to the World; sorts its lists
};

}  // namespace engine
