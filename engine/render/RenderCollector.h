#pragma once
// Turns a World into the frame's DrawList: picks the camera, samples the trails, and lists every
// visible sprite renderer and trail in draw order. It reads the World's RenderRegistry, so the
// cost follows the number of enabled renderers, not the size of the node tree.
//
// Visible: enabled on a node active in the hierarchy, with a sprite (sprite renderers) or with
// at least two points (trails). With a camera, a sprite is listed only when the box round its quad
// meets the box round the camera's view (a sprite partly inside is listed; one wholly outside is
// not), found through the registry's SpriteGrid, so a frame costs what is on screen. Without a
// camera every visible sprite is listed. Order: sortingLayer, then sortingOrder, then creation order,
// sprites and trails mixed. The camera: Camera::main, else the enabled camera with the greatest
// depth (the first made among equals), else none.

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/SpriteGrid.h"

namespace engine {

class World;
class Camera;
class RenderRegistry;
class SpriteRenderer;
class TrailRenderer;

class RenderCollector {
 public:
  // Fills `out`, reusing its storage from the previous frame.
  void Collect(World& world, DrawList& out);

  // The camera a frame of this world is drawn with, or null.
  static Camera* ChooseCamera(World& world);

 private:
  struct Entry {
    int layer;
    int order;
    std::uint64_t creation;
    SpriteRenderer* sprite;  // exactly one of these is set
    TrailRenderer* trail;
  };

  // With a view, only the sprites that may show in it; without, every one.
  void GatherVisible(RenderRegistry& registry, const CameraView* view);
  static WorldRect ViewBounds(const CameraView& view);
  static void FillSprite(const SpriteRenderer& renderer, DrawCommand& out);
  static void FillTrail(const TrailRenderer& renderer, int trailIndex, DrawCommand& out,
                        TrailStrip& strip);

  std::vector<Entry> entries_;
};

}  // namespace engine
