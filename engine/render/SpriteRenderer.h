#pragma once
// Draws a sprite at its node: tinted by a colour, sorted by layer and order, optionally flipped,
// with a material (shared) and per-renderer property overrides.
//
// Draw order: lower sortingLayer first, then lower sortingOrder, then the renderer made first.
// A renderer is drawn while it is enabled, its node is active in the hierarchy and it has a
// sprite.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Component {
 public:
  SpriteRenderer();
  explicit SpriteRenderer(std::shared_ptr<Sprite> sprite);

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  int sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  // The material as shared with other renderers (Material::DefaultSprite() at first).
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Null puts the default sprite material back.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: on first use a copy of the shared one named "<name>
  // (Instance)" replaces it, so changes to it touch this renderer only.
  const std::shared_ptr<Material>& material();

  // Copies the block's overrides into this renderer; an empty block removes them.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // When this renderer was made, relative to the others (the last draw-order key).
  std::uint64_t creationIndex() const { return creationIndex_; }

 protected:
  // While enabled on an active node it is in the world's registry, which knows where it is.
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChanged() override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  int sortingLayer_ = 0;
  int sortingOrder_ = 0;
  bool flipX_ = false;
  bool flipY_ = false;
  std::shared_ptr<Material> material_ = Material::DefaultSprite();
  bool ownsMaterial_ = false;
  MaterialPropertyBlock block_;
  std::uint64_t creationIndex_;
  RegistryMembership<SpriteRenderer> membership_{this};
};

}  // namespace engine
