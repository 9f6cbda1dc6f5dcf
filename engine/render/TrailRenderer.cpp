/*
 * Feeds a TrailPath with the world's clock and the node's position; Sample changes the path, while
 * BuildStrip only reads it.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/World.h"

namespace engine {

TrailRenderer::TrailRenderer() : creationIndex_(RenderRegistry::NextCreationIndex()) {}

void TrailRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = material ? std::move(material) : Material::DefaultSprite();
}

Vec3 TrailRenderer::GetPosition(size_t index) const {
  // An index past the end gives a default Vec3.
  return index < path_.size() ? path_.points()[index].position : Vec3{};
}

void TrailRenderer::Sample() {
  const double now = world().time().time;
  // Ageing runs even when not emitting. Once it has emptied the path, Record adds a point whatever
  // the distance.
  path_.DropOlderThan(now, style_.lifetime);
  if (emitting_) path_.Record(node().position(), now, minVertexDistance_);
}

void TrailRenderer::BuildStrip(TrailStrip& out) const {
  path_.BuildStrip(world().time().time, style_, out);
}

}  // namespace engine
