// Costs of the engine core: a frame with many components, an event raise, resuming routines,
// and a scene load.

#include <benchmark/benchmark.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Deliberately light work, so the frame benchmark mostly measures what the world spends reaching a
// component. At 1/60 s a frame, an update adds 90 / 60 = 1.5 degrees.
class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 90.f * world().deltaTime(); }
};

class Ticker : public Component {
 public:
  int ticks = 0;
  // Never returns: a resume counts one tick and suspends again, so the number of live routines
  // stays the same however many iterations run.
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

struct Counter {
  int calls = 0;
  void OnBeat(int) { ++calls; }
};

void Frame(World& world, float dt) {
  world.BeginFrame(dt);
  world.RunUpdates();
  world.RunRoutines();
  world.RunDelayedCalls();
  world.EndFrame();
}

void BM_FrameWith10000ComponentsOn1000Nodes(benchmark::State& state) {
  World world;
  for (int n = 0; n < 1000; ++n) {
    auto node = world.CreateNode("node");
    for (int c = 0; c < 10; ++c) node->AddComponent<Spinner>();
  }
  Frame(world, 1.f / 60.f);  // Start calls out of the way
  for (auto _ : state) Frame(world, 1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000ComponentsOn1000Nodes);

void BM_EventRaiseTo100Subscribers(benchmark::State& state) {
  Event<int> event;
  std::vector<Counter> counters(100);
  // The event is given the counters' addresses, so the vector gets its full size first and must
  // not grow afterwards.
  for (auto& c : counters) event.Join(&c, &Counter::OnBeat);
  for (auto _ : state) event.Raise(1);
  benchmark::DoNotOptimize(counters[99].calls);
}
BENCHMARK(BM_EventRaiseTo100Subscribers);

void BM_Resume10000Routines(benchmark::State& state) {
  World world;
  auto node = world.CreateNode("tickers");
  auto ticker = node->AddComponent<Ticker>();
  // All the routines belong to one component and add to the same ticks field, which keeps the cost
  // of nodes and components out of the figure.
  for (int i = 0; i < 10000; ++i) ticker->StartRoutine(ticker->Forever());
  std::int64_t frame = 1;
  for (auto _ : state) {
    ++frame;
    // No BeginFrame runs here, so the clock is moved by hand. The frame number must rise before
    // RunRoutines, or the NextFrame waits would have no new frame to end on. The first iteration
    // sets frame 2, at 2/60 s.
    world.routines().SetClock(frame, static_cast<double>(frame) / 60.0);
    world.RunRoutines();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Routines);

void BM_SceneLoadOf2000Nodes(benchmark::State& state) {
  World world;
  // 200 groups of one parent and nine tiles make the 2,000 nodes counted as items below; 1,800 of
  // them carry a Spinner.
  world.RegisterScene("Big", [](World& w) {
    for (int i = 0; i < 200; ++i) {
      auto parent = w.CreateNode("group");
      for (int k = 0; k < 9; ++k) w.CreateNode("tile", parent.get())->AddComponent<Spinner>();
    }
  });
  for (auto _ : state) {
    world.LoadScene("Big");
    world.EndFrame();  // destroys the previous load, builds this one
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SceneLoadOf2000Nodes);

}  // namespace

BENCHMARK_MAIN();
