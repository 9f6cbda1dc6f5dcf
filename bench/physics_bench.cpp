// Point queries over a path of unit tiles, the way the game asks "which tile is under this
// point": 1,000 tiles (a long level) and 10,000 (far more than any level). A query in the middle
// of a frame looks at one grid cell, so its work does not grow with the level (its time grows a
// little with scattered points, from cache misses). The first query of each frame also compares
// every collider with its node (Physics2D::Sync): that part grows with the level and is measured
// on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

using namespace engine;

// A winding path that never comes back on itself: mostly right, every third tile up.
std::vector<Vec2> PathOfTiles(int count) {
  std::vector<Vec2> tiles;
  Vec2 at{0, 0};
  for (int i = 0; i < count; ++i) {
    tiles.push_back(at);
    at += (i % 3 == 2) ? Vec2{0, 1} : Vec2{1, 0};
  }
  return tiles;
}

struct Level {
  World world;
  Physics2D* physics = nullptr;
  std::vector<Vec2> tiles;
  LayerMask floor;

  explicit Level(int tileCount) : tiles(PathOfTiles(tileCount)) {
    physics = &world.AddService(std::make_unique<Physics2D>(Physics2DSettings{.layers = {"Floor"}}));
    floor = physics->GetMask({"Floor"});
    Ref<Node> root = world.CreateNode("Level");
    for (size_t i = 0; i < tiles.size(); ++i) {
      Ref<Node> tile = world.CreateNode("Tile" + std::to_string(i), root.get());
      tile->SetLocalPosition(Vec3(tiles[i]));
      tile->AddComponent<BoxCollider2D>(BoxCollider2DSettings{.layer = 1});
    }
    world.BeginFrame(1.f / 60.f);
    physics->OverlapPoint({0, 0}, floor);  // this frame's sync is done
  }

  // The player's way: tile after tile along the path.
  Vec2 WalkingPoint(size_t i) const { return tiles[i % tiles.size()] + Vec2{0.3f, -0.2f}; }
  // Anywhere on the path in a scattered fixed sequence, which defeats the caches: the worst case.
  Vec2 QueryPoint(size_t i) const { return tiles[(i * 7919) % tiles.size()] + Vec2{0.3f, -0.2f}; }
};

void BM_OverlapPointWalkingThePath(benchmark::State& state) {
  Log::SetEcho(false);
  Level level(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(level.physics->OverlapPoint(level.WalkingPoint(i++), level.floor));
}
BENCHMARK(BM_OverlapPointWalkingThePath)->Arg(1000)->Arg(10000);

void BM_OverlapPointScattered(benchmark::State& state) {
  Log::SetEcho(false);
  Level level(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(level.physics->OverlapPoint(level.QueryPoint(i++), level.floor));
}
BENCHMARK(BM_OverlapPointScattered)->Arg(1000)->Arg(10000);

void BM_OverlapPointAllScattered(benchmark::State& state) {
  Log::SetEcho(false);
  Level level(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(level.physics->OverlapPointAll(level.QueryPoint(i++), level.floor));
}
BENCHMARK(BM_OverlapPointAllScattered)->Arg(1000)->Arg(10000);

// The once-per-frame cost: a new frame, so the query first compares every collider with its node.
void BM_FirstQueryOfAFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Level level(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    level.world.BeginFrame(1.f / 60.f);
    benchmark::DoNotOptimize(level.physics->OverlapPoint(level.QueryPoint(i++), level.floor));
  }
}
BENCHMARK(BM_FirstQueryOfAFrame)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
