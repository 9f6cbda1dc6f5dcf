/*
 * Builds a frame's draw list from one reused scratch vector: gather the renderers that may show,
 * sort them, then fill one command per entry. The camera is chosen first because its view decides
 * which sprites are gathered. Commands share their index with the sorted entries, while trail
 * strips have a dense numbering of their own that each trail command stores.
 */
#include "engine/render/RenderCollector.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

Camera* RenderCollector::ChooseCamera(World& world) {
  // The main camera wins whatever its depth; the registry is searched only when there is none.
  if (Camera* main = Camera::main(world).get()) return main;
  const RenderRegistry* registry = RenderRegistry::Find(world);
  if (!registry) return nullptr;
  Camera* best = nullptr;
  for (Camera* camera : registry->cameras()) {
    if (!camera->isActiveAndEnabled()) continue;
    // The registry's list has no fixed order, so equal depths are settled by creation index. With
    // (depth, creation) of (1, 5), (3, 9) and (3, 7), best moves from 5 to 9 on depth, then to 7
    // on the tie.
    if (!best || camera->depth() > best->depth() ||
        (camera->depth() == best->depth() && camera->creationIndex() < best->creationIndex()))
      best = camera;
  }
  return best;
}

void RenderCollector::Collect(World& world, DrawList& out) {
  out.frame = world.time().frameCount;
  Camera* camera = ChooseCamera(world);
  out.hasCamera = camera != nullptr;
  out.camera = camera ? camera->view() : CameraView{};

  entries_.clear();
  // Without a camera a null view is passed, not the default one just stored, which would cull
  // sprites against a view nobody chose.
  if (RenderRegistry* registry = RenderRegistry::Find(world)) GatherVisible(*registry, camera ? &out.camera : nullptr);
  // std::sort does not keep equal elements in order, so the creation index makes the result
  // repeatable. For (layer, order, creation), (0, 5, 9), (0, 5, 2), (-1, 8, 4) sorts to creations
  // 4, 2, 9.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.layer, a.order, a.creation) < std::tie(b.layer, b.order, b.creation);
  });

  const auto trailCount = std::count_if(entries_.begin(), entries_.end(),
                                        [](const Entry& e) { return e.trail != nullptr; });
  // Resizing keeps the surviving elements and their storage, but also last frame's values, so the
  // fill functions must overwrite them.
  out.commands.resize(entries_.size());
  out.trails.resize(static_cast<size_t>(trailCount));
  int nextTrail = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].sprite) {
      FillSprite(*entries_[i].sprite, out.commands[i]);
    } else {
      // For entries sprite, trail, sprite, trail, commands 1 and 3 get trail indices 0 and 1.
      FillTrail(*entries_[i].trail, nextTrail, out.commands[i],
                out.trails[static_cast<size_t>(nextTrail)]);
      ++nextTrail;
    }
  }
}

WorldRect RenderCollector::ViewBounds(const CameraView& view) {
  // The box round the view, turned by its roll.
  const Vec2 half = view.viewSize() * 0.5f;
  const float radians = view.roll * math::kDeg2Rad;
  const float c = std::fabs(math::Cos(radians)), s = std::fabs(math::Sin(radians));
  // A half size of (8, 4.5) gives (4.5, 8) at a roll of 90 degrees. The absolute sine and cosine
  // keep the extent positive at every angle.
  const Vec2 extent{c * half.x + s * half.y, s * half.x + c * half.y};
  return {view.position - extent, view.position + extent};
}

void RenderCollector::GatherVisible(RenderRegistry& registry, const CameraView* view) {
  auto take = [this](SpriteRenderer* renderer) {
    if (renderer->isActiveAndEnabled() && renderer->sprite())
      entries_.push_back({renderer->sortingLayer(), renderer->sortingOrder(), renderer->creationIndex(), renderer, nullptr});
  };
  if (view) {
    // Only the sprites whose box meets the view's: the others would not put a pixel on screen.
    registry.spriteGrid().ForEachOverlapping(ViewBounds(*view), take);
  } else {
    for (SpriteRenderer* renderer : registry.spriteRenderers()) take(renderer);
  }
  // Trails are not tested against the view, so one off screen still gets a command and a strip.
  for (TrailRenderer* trail : registry.trailRenderers()) {
    if (!trail->isActiveAndEnabled()) continue;
    // Sampling here, after every Update, ends the trail where its node finished the frame.
    trail->Sample();
    if (trail->positionCount() >= 2)
      entries_.push_back(
          {trail->sortingLayer(), trail->sortingOrder(), trail->creationIndex(), nullptr, trail});
  }
}

void RenderCollector::FillSprite(const SpriteRenderer& renderer, DrawCommand& out) {
  out.kind = DrawKind::Sprite;
  out.nodeName = renderer.node().name();
  out.sortingLayer = renderer.sortingLayer();
  out.sortingOrder = renderer.sortingOrder();
  out.material = renderer.sharedMaterial();
  ResolveProperties(renderer.sharedMaterial().get(), renderer.propertyBlock(), out.properties);
  out.world = renderer.node().localToWorld();
  out.sprite = renderer.sprite();
  out.color = renderer.color();
  out.flipX = renderer.flipX();
  out.flipY = renderer.flipY();
  // Clears the index left behind if this slot held a trail last frame.
  out.trail = -1;
}

void RenderCollector::FillTrail(const TrailRenderer& renderer, int trailIndex, DrawCommand& out,
                                TrailStrip& strip) {
  out.kind = DrawKind::Trail;
  out.nodeName = renderer.node().name();
  out.sortingLayer = renderer.sortingLayer();
  out.sortingOrder = renderer.sortingOrder();
  out.material = renderer.sharedMaterial();
  ResolveProperties(renderer.sharedMaterial().get(), MaterialPropertyBlock{}, out.properties);
  out.world = Mat4::Identity();
  // Drops the sprite this reused command may still hold from an earlier frame.
  out.sprite.reset();
  out.color = Color::White();
  out.flipX = out.flipY = false;
  out.trail = trailIndex;
  renderer.BuildStrip(strip);
}

}  // namespace engine
