#pragma once
// A component: behaviour attached to a node.
//
// Lifecycle, in this order (each at most once except OnEnable/OnDisable/Update):
//   Awake      when created on a node that is active in the hierarchy, when the scene or template
//              being built around it is finished, or else at the node's first activation;
//   OnEnable   right after Awake, and whenever it is enabled again while its node is active;
//   Start      once, in the frame after it became active and enabled, before its first Update;
//   Update     every frame while enabled and its node is active in the hierarchy;
//   OnDisable  when disabled, when its node leaves the active hierarchy, and before OnDestroy;
//   OnDestroy  at the end of the frame in which Destroy was asked (only if it had its Awake).
// OnApplicationPause(true/false) is delivered when the application loses or regains focus.
//
// Routines started by a component (StartRoutine) keep running while it is disabled and end when it
// is destroyed or its node leaves the active hierarchy.

#include <string>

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

 protected:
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
  size_t worldIndex_ = 0;        // place in the World's update list
};

}  // namespace engine
