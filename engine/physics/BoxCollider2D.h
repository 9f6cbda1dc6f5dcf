#pragma once
// A box that point queries can find: a rectangle of `size` centred on `offset` in its node's
// local space, on one physics layer. It follows the node's world transform (position, rotation
// about z, scale, and those of its parents), so it may be aligned or rotated.
//
// While enabled on an active node it is registered with the world's Physics2D service (OnEnable)
// and leaves it on OnDisable / OnDestroy. Without a Physics2D service in the world it cannot be
// found, and OnEnable says so in the log.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/WorldBox2D.h"

namespace engine {

class Physics2D;

// How a collider is created: AddComponent<BoxCollider2D>(BoxCollider2DSettings{...}).
struct BoxCollider2DSettings {
  Vec2 size{1, 1};
  Vec2 offset{};
  int layer = 0;
};

class BoxCollider2D final : public Component {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(const BoxCollider2DSettings& settings);
  ~BoxCollider2D() override;

  Vec2 size() const { return size_; }
  // A negative or non-finite size is a warning and keeps the old size; a zero side is allowed
  // (the box then contains nothing, e.g. while a tile grows in).
  void SetSize(Vec2 size);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  int layer() const { return layer_; }
  // Layers go from 0 to 31 (see Physics2D::NameToLayer); another index is a warning and ignored.
  void SetLayer(int layer);

  // The box where the node is now, for debug drawing and tests.
  WorldBox2D worldBox() const;
  // Whether the box, where the node is now, contains the world point (edges included).
  bool ContainsPoint(Vec2 worldPoint) const { return worldBox().Contains(worldPoint); }
  // Whether a Physics2D service currently knows this collider.
  bool isRegistered() const { return !physics_.expired(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChanged() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;

  void LeavePhysics();
  // Tells the service that size, offset or layer changed, so its grid follows.
  void NotifyShapeChanged();

  Vec2 size_{1, 1};
  Vec2 offset_{};
  int layer_ = 0;

  // Set while registered. Weak, so that a collider outliving its service never calls into it.
  std::weak_ptr<Physics2D* const> physics_;
  std::uint32_t slot_ = 0;
};

}  // namespace engine
