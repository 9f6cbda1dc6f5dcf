#include "game/play/LitTileIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/base/GameWorld.h"
#include "game/play/FloorObject.h"

namespace pivot {
namespace {

// A path of tiles laid as a square spiral, so that far-apart parts of the path come close again
// (the case where the lit tiles near a point are not a contiguous stretch of the path).
struct SpiralPath {
  engine::World world;
  engine::Ref<GameWorld> list = world.CreateNode("World")->AddComponent<GameWorld>();
  std::vector<engine::Ref<FloorObject>> tiles;

  explicit SpiralPath(int count) {
    int x = 0, y = 0, dx = 1, dy = 0, leg = 1, walked = 0, turns = 0;
    for (int i = 0; i < count; ++i) {
      auto node = world.CreateNode("tile" + std::to_string(i));
      auto tile = node->AddComponent<FloorObject>();
      auto spriteNode = world.CreateNode("sprite", node.get());
      spriteNode->SetPosition({static_cast<float>(x), static_cast<float>(y), 0});
      tile->floorsprite = spriteNode->AddComponent<engine::SpriteRenderer>();
      tile->seqID = i;
      list->addObject(tile);
      tiles.push_back(tile);
      x += dx;
      y += dy;
      if (++walked == leg) {
        walked = 0;
        const int t = dx;
        dx = -dy;
        dy = t;
        if (++turns % 2 == 0) ++leg;
      }
    }
  }
  void LightFirst(int n) {
    for (int i = 0; i < n; ++i) tiles[i]->flashycolor = true;
  }
  // What the walk over the whole run finds: the lit tiles from the start within `radius`.
  std::vector<FloorObject*> LitWithin(engine::Vec2 centre, float radius) const {
    std::vector<FloorObject*> found;
    for (const auto& tile : tiles) {
      if (!tile->flashycolor) break;
      const engine::Vec3 at = tile->floorsprite->node().position();
      if (std::hypot(at.x - centre.x, at.y - centre.y) <= radius) found.push_back(tile.get());
    }
    return found;
  }
};

// Every lit tile within reach is listed, in path order, and nothing outside the lit run is.
void ExpectCovers(SpiralPath& path, LitTileIndex& index, engine::Vec2 centre, float radius) {
  const std::vector<FloorObject*> listed = index.Near(centre, radius);
  for (size_t i = 1; i < listed.size(); ++i) EXPECT_LT(listed[i - 1]->seqID, listed[i]->seqID) << "path order";
  for (FloorObject* tile : listed) EXPECT_LT(tile->seqID, index.runLength()) << "only the lit run";
  size_t at = 0;
  for (FloorObject* expected : path.LitWithin(centre, radius)) {
    while (at < listed.size() && listed[at] != expected) ++at;
    EXPECT_LT(at, listed.size()) << "tile " << expected->seqID << " near (" << centre.x << ", " << centre.y
                                 << ") is missing";
  }
}

TEST(LitTileIndex, ListsEveryLitTileNearAPointInPathOrderAsTheRunGrows) {
  SpiralPath path(900);
  LitTileIndex index;
  const engine::Vec2 centres[] = {{0, 0}, {3.5f, -2}, {-14, 14}, {15, 15}, {40, 0}};
  const float radii[] = {0, 1, 6.5f, 20, 100};
  for (int lit : {1, 37, 400, 900}) {
    path.LightFirst(lit);
    index.CatchUp(*path.list);
    EXPECT_EQ(index.runLength(), lit);
    for (engine::Vec2 centre : centres)
      for (float radius : radii) ExpectCovers(path, index, centre, radius);
  }
}

TEST(LitTileIndex, TheRunStopsAtTheFirstUnlitTileAndStartsOverWhenTheListChanges) {
  SpiralPath path(50);
  LitTileIndex index;
  path.LightFirst(10);
  path.tiles[20]->flashycolor = true;  // lit, but past a gap: not part of the run
  index.CatchUp(*path.list);
  EXPECT_EQ(index.runLength(), 10);
  for (FloorObject* tile : index.Near({0, 0}, 1000)) EXPECT_LT(tile->seqID, 10);

  // A rebuilt level (another tile count) forgets the old tiles.
  path.list->removeObject(path.tiles.back());
  index.CatchUp(*path.list);
  EXPECT_EQ(index.runLength(), 10);
  EXPECT_EQ(index.Near({0, 0}, 1000).size(), 10u);

  index.Clear();
  EXPECT_EQ(index.runLength(), 0);
  EXPECT_TRUE(index.Near({0, 0}, 1000).empty());
  EXPECT_TRUE(index.Near({NAN, 0}, 5).empty()) << "a camera at no place finds nothing";
}

}  // namespace
}  // namespace pivot
