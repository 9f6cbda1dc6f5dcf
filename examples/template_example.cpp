// A template: a named recipe for a small tree of nodes and components, built on demand as many
// times as needed (a tile, a particle, a menu row), the way a prefab file would be.
//
// - World::RegisterTemplate(path, builder) names a builder: a function that creates the nodes,
//   adds their components, wires their references and returns the root node.
// - World::Instantiate(path, parent) builds a copy under `parent` (or at the root level). The
//   whole tree is built first; only then do its components get Awake and OnEnable, so an Awake
//   can rely on every reference the builder set. Instantiate(path, position, rotation, parent)
//   also places the copy in the world.
// - An unknown path is an error in the log that lists the registered templates; the result is
//   none, and nothing else happens.
//
// Here a "Tiles/Tile" template has a Tile with a Marker child; each tile's Awake reads the
// marker the builder wired. Five tiles are laid in a row under a Path node. The last line counts
// them, their awakes, and where the last one stands.

#include <cstdio>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

inline constexpr const char* kTileTemplate = "Tiles/Tile";

class Tile : public Component {
 public:
  Ref<Node> marker;  // set by the template's builder
  static inline int awakesWithMarker = 0;

 protected:
  void Awake() override {
    if (marker) ++awakesWithMarker;
  }
};

Ref<Node> BuildTile(World& world) {
  Ref<Node> root = world.CreateNode("Tile");
  Ref<Node> marker = world.CreateNode("Marker", root.get());
  marker->SetLocalPosition({0, 0.5f, 0});
  root->AddComponent<Tile>()->marker = marker;  // Awake comes after the builder returns
  return root;
}

}  // namespace

int main() {
  Engine engine(std::make_unique<HeadlessPlatform>());
  World& world = engine.world();
  world.RegisterTemplate(kTileTemplate, BuildTile);

  Ref<Node> path = world.CreateNode("Path");
  for (int i = 0; i < 5; ++i)
    world.Instantiate(kTileTemplate, {static_cast<float>(i), 0, 0}, Quat::Identity(), path.get());
  engine.Step(1.f / 60.f);

  const Vec3 lastMarker = path->child(path->childCount() - 1)->Find("Marker")->position();
  const auto tiles = world.FindObjectsOfType<Tile>();
  std::printf("template: %zu tiles under Path, %d awoke with their marker, last marker at (%.1f, %.1f)\n",
              tiles.size(), Tile::awakesWithMarker, lastMarker.x, lastMarker.y);
  return tiles.size() == 5 && Tile::awakesWithMarker == 5 ? 0 : 1;
}
