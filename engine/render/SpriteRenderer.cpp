/*
 * Keeps the registry's record of a renderer in step with its sprite and transform. Enabling joins
 * the world's registry, and from then on changes that can move or reshape the quad are forwarded
 * through membership_. When membership_ yields no registry, a change is just stored.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

namespace engine {

SpriteRenderer::SpriteRenderer() : creationIndex_(RenderRegistry::NextCreationIndex()) {}

SpriteRenderer::SpriteRenderer(std::shared_ptr<Sprite> sprite) : SpriteRenderer() {
  sprite_ = std::move(sprite);
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  // Both sprites must exist for this shortcut, so going from or to null still reaches the
  // registry.
  const bool sameShape = sprite && sprite_ && sprite->rect() == sprite_->rect() && sprite->pivot() == sprite_->pivot() &&
                         sprite->pixelsPerUnit() == sprite_->pixelsPerUnit();
  sprite_ = std::move(sprite);
  if (sameShape) return;  // the same quad: nothing to file again
  if (auto registry = membership_.registry()) registry->SpriteChanged(this);
}

void SpriteRenderer::OnEnable() {
  SetWatchesTransform(true);
  membership_.Join(world());
}

void SpriteRenderer::OnDisable() {
  membership_.Leave();
  SetWatchesTransform(false);
}

void SpriteRenderer::OnTransformChanged() {
  if (auto registry = membership_.registry()) registry->SpriteChanged(this);
}

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = material ? std::move(material) : Material::DefaultSprite();
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& SpriteRenderer::material() {
  // The flag makes later calls return the same copy, until SetSharedMaterial clears it and the
  // next call clones again.
  if (!ownsMaterial_) {
    material_ = material_->Clone(material_->name() + " (Instance)");
    ownsMaterial_ = true;
  }
  return material_;
}

}  // namespace engine
