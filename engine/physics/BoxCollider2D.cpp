/*
 * Keeps a box's size, offset and layer, and tells the world's Physics2D service whenever something
 * changes that its lookup depends on. OnEnable registers the collider, and the service then fills
 * in physics_ and slot_. Setters and transform changes are passed on through physics_, while
 * OnDisable, OnDestroy and the destructor all leave by the same path. While unregistered, changes
 * are merely stored, and the service reads the current values at the next registration.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {

// NaN and infinity fail the finite test; a zero side passes.
bool IsUsableSize(Vec2 size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0 && size.y >= 0;
}

std::string Describe(Vec2 v) {
  std::string text = "(";
  text += std::to_string(v.x);
  text += ", ";
  text += std::to_string(v.y);
  text += ")";
  return text;
}

}  // namespace

BoxCollider2D::BoxCollider2D(const BoxCollider2DSettings& settings) {
  // The node is not attached yet, so these warnings cannot name it.
  size_ = IsUsableSize(settings.size) ? settings.size : Vec2{1, 1};
  offset_ = settings.offset;
  layer_ = LayerMask::IsValidLayer(settings.layer) ? settings.layer : 0;
  if (!IsUsableSize(settings.size))
    Log::Warning("BoxCollider2D: size " + Describe(settings.size) +
                 " is negative or not finite; using 1x1. Give each side a size of 0 or more");
  if (!LayerMask::IsValidLayer(settings.layer))
    Log::Warning("BoxCollider2D: layer " + std::to_string(settings.layer) +
                 " does not exist; using layer 0 (Default). Layers go from 0 to 31");
}

// Leaving more than once is harmless: Unregister resets physics_, so a later LeavePhysics finds
// nothing to lock.
BoxCollider2D::~BoxCollider2D() {
  // Normally OnDisable already left the service; this covers a collider freed without it.
  LeavePhysics();
}

void BoxCollider2D::SetSize(Vec2 size) {
  if (!IsUsableSize(size)) {
    Log::Warning("BoxCollider2D on '" + name() + "': size " + Describe(size) +
                 " is negative or not finite and was ignored; give each side a size of 0 or more");
    return;
  }
  // The value must be stored before the notification, because the service reads the box back from
  // this collider during the call.
  size_ = size;
  NotifyShapeChanged();
}

void BoxCollider2D::SetOffset(Vec2 offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    Log::Warning("BoxCollider2D on '" + name() + "': offset " + Describe(offset) +
                 " is not finite and was ignored");
    return;
  }
  offset_ = offset;
  NotifyShapeChanged();
}

void BoxCollider2D::SetLayer(int layer) {
  if (!LayerMask::IsValidLayer(layer)) {
    Log::Warning("BoxCollider2D on '" + name() + "': layer " + std::to_string(layer) +
                 " does not exist and was ignored; layers go from 0 to 31 "
                 "(resolve names with Physics2D::NameToLayer)");
    return;
  }
  // A layer change takes the same route as a shape change, since the service keeps its own copy of
  // the layer for filtering.
  layer_ = layer;
  NotifyShapeChanged();
}

// Computed afresh on each call from the node's current transform, so the collider must be attached
// to a node.
WorldBox2D BoxCollider2D::worldBox() const {
  return WorldBox2D::Place(node().localToWorld(), size_, offset_);
}

// Looks the service up on every enable, so a service added later is found once the collider is
// disabled and enabled again.
void BoxCollider2D::OnEnable() {
  SetWatchesTransform(true);
  Physics2D* physics = world().FindService<Physics2D>();
  if (!physics) {
    Log::Warning("BoxCollider2D on '" + name() +
                 "' cannot be found by point queries: the world has no Physics2D service; add "
                 "one with world.AddService(std::make_unique<Physics2D>()) before creating colliders");
    return;
  }
  physics->Register(*this);
}

void BoxCollider2D::OnDisable() {
  LeavePhysics();
  SetWatchesTransform(false);
}

void BoxCollider2D::OnTransformChanged() {
  // The locked pointer owns the service's handle, a shared pointer to a Physics2D pointer, not the
  // service itself; hence the double dereference.
  if (auto physics = physics_.lock()) (*physics)->NodeMoved(*this);
}

void BoxCollider2D::OnDestroy() { LeavePhysics(); }

void BoxCollider2D::LeavePhysics() {
  if (auto physics = physics_.lock()) (*physics)->Unregister(*this);
}

// Does nothing while unregistered, which lets the setters be used before the collider is enabled.
void BoxCollider2D::NotifyShapeChanged() {
  if (auto physics = physics_.lock()) (*physics)->ShapeChanged(*this);
}

}  // namespace engine
