#include "engine/render/SpriteRenderer.h"

#include <utility>

namespace engine {

SpriteRenderer::SpriteRenderer() : creationIndex_(RenderRegistry::NextCreationIndex()) {}

SpriteRenderer::SpriteRenderer(std::shared_ptr<Sprite> sprite) : SpriteRenderer() {
  sprite_ = std::move(sprite);
}

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = material ? std::move(material) : Material::DefaultSprite();
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& SpriteRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_->Clone(material_->name() + " (Instance)");
    ownsMaterial_ = true;
  }
  return material_;
}

}  // namespace engine
