// How long building a frame's draw list takes for scenes of the size the game draws, and with
// a large node tree around them (which the registry keeps out of the cost).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace {

using namespace engine;

// `sprites` sprite renderers over 8 layers in 3-deep chains, among `plainNodes` nodes that draw
// nothing, seen by one camera.
void BuildScene(World& world, int sprites, int plainNodes) {
  world.CreateNode("Main Camera")->AddComponent<Camera>();
  auto sprite = Sprite::FromTexture(Texture::Solid("dot", 16, 16, Color::White()));
  Node* parent = nullptr;
  for (int i = 0; i < sprites; ++i) {
    auto node = world.CreateNode("sprite", i % 3 == 0 ? nullptr : parent);
    node->SetLocalPosition({static_cast<float>(i % 17), static_cast<float>(i % 5), 0});
    auto renderer = node->AddComponent<SpriteRenderer>(sprite);
    renderer->SetSortingLayer(i % 8);
    renderer->SetSortingOrder((i * 7) % 13);
    parent = node.get();
  }
  for (int i = 0; i < plainNodes; ++i) world.CreateNode("plain");
}

void BM_CollectSprites(benchmark::State& state) {
  World world;
  BuildScene(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  RenderCollector collector;
  DrawList frame;
  for (auto _ : state) {
    collector.Collect(world, frame);
    benchmark::DoNotOptimize(frame.commands.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectSprites)->Args({200, 0})->Args({1000, 0})->Args({1000, 20000});

void BM_CollectTrails(benchmark::State& state) {
  World world;
  std::vector<Ref<Node>> movers;
  for (int i = 0; i < state.range(0); ++i) {
    auto node = world.CreateNode("comet");
    auto trail = node->AddComponent<TrailRenderer>();
    trail->SetTime(1.f);
    trail->SetMinVertexDistance(0.f);
    movers.push_back(node);
  }
  RenderCollector collector;
  DrawList frame;
  float x = 0;
  for (auto _ : state) {
    world.BeginFrame(1.f / 60.f);  // 60 points per trail at steady state
    x += 0.1f;
    for (auto& node : movers) node->SetPosition({x, 0, 0});
    collector.Collect(world, frame);
    benchmark::DoNotOptimize(frame.trails.data());
  }
}
BENCHMARK(BM_CollectTrails)->Arg(2)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
