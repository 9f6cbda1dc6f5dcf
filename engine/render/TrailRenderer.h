#pragma once
// Leaves a fading strip behind a moving node: its world positions over the last `time` seconds,
// `startWidth` wide and `startColor` at the newest point, going to `endWidth` and `endColor` at
// the oldest one.
//
// Points are stamped with the World's game time (world().time().time). The trail samples its
// node in its Update and again when a frame is drawn, after every other Update, so it also sees
// movement made later in the frame; the second sample of a frame only moves the newest point.
// While `emitting` is off no points are added and the existing ones age away. Clear() forgets
// them all, for example after a teleport.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TrailPath.h"

namespace engine {

class TrailRenderer final : public Component {
 public:
  TrailRenderer();

  float time() const { return style_.lifetime; }
  void SetTime(float seconds) { style_.lifetime = seconds; }
  float startWidth() const { return style_.startWidth; }
  void SetStartWidth(float width) { style_.startWidth = width; }
  float endWidth() const { return style_.endWidth; }
  void SetEndWidth(float width) { style_.endWidth = width; }
  Color startColor() const { return style_.startColor; }
  void SetStartColor(Color color) { style_.startColor = color; }
  Color endColor() const { return style_.endColor; }
  void SetEndColor(Color color) { style_.endColor = color; }
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float distance) { minVertexDistance_ = distance; }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool emitting) { emitting_ = emitting; }

  int sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Null puts the default sprite material back.
  void SetSharedMaterial(std::shared_ptr<Material> material);

  void Clear() { path_.Clear(); }
  size_t positionCount() const { return path_.size(); }
  Vec3 GetPosition(size_t index) const;
  const TrailPath& path() const { return path_; }

  // Drops points older than time() and, while emitting, records the node's world position at
  // the world's current time.
  void Sample();
  // The strip to draw now, into `out`.
  void BuildStrip(TrailStrip& out) const;

  std::uint64_t creationIndex() const { return creationIndex_; }

 protected:
  void OnEnable() override { membership_.Join(world()); }
  void Update() override { Sample(); }
  void OnDisable() override { membership_.Leave(); }

 private:
  TrailPath path_;
  TrailPath::Style style_;
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  std::shared_ptr<Material> material_ = Material::DefaultSprite();
  std::uint64_t creationIndex_;
  RegistryMembership<TrailRenderer> membership_{this};
};

}  // namespace engine
