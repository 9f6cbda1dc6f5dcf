// How long the user-interface pass takes per frame: laying out every canvas and listing what it
// draws (Collect), and the pointer pass (ProcessInput) that runs before the updates.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr Vec2 kScreen{1080, 1920};

// A canvas holding `count` labels in rows of four, in groups of twenty under a panel each (the
// nesting a real screen has), every tenth one on a button.
void BuildLabels(World& world, int count, TextOverflow overflow = TextOverflow::Overflow) {
  auto canvas = world.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  Ref<Node> group;
  for (int i = 0; i < count; ++i) {
    if (i % 20 == 0) {
      group = world.CreateNode("group " + std::to_string(i / 20), canvas.get());
      group->AddComponent<UiRect>()->Stretch(10);
      group->AddComponent<Panel>(0.9f);
    }
    auto node = world.CreateNode("label " + std::to_string(i), group.get());
    node->AddComponent<UiRect>()->Place({0, 1}, {0, 1}, {20.f + 260.f * static_cast<float>(i % 4),
                                                         -20.f - 36.f * static_cast<float>(i / 4 % 50)},
                                        {250, 34});
    node->AddComponent<Label>("Level " + std::to_string(i), 28)->SetOverflow(overflow);
    if (i % 10 == 0) {
      node->AddComponent<Image>(Color{0.2f, 0.2f, 0.3f, 1});
      node->AddComponent<Button>();
    }
  }
}

void BM_Collect(benchmark::State& state) {
  World world;
  world.BeginFrame(1 / 60.f);
  BuildLabels(world, static_cast<int>(state.range(0)));
  UiSystem ui;
  UiDrawList list;
  for (auto _ : state) {
    ui.Collect(world, kScreen, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["texts"] = static_cast<double>(list.texts.size());
  state.counters["quads"] = static_cast<double>(list.quads.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Collect)->Arg(200)->Arg(2000);

// Labels that wrap (range 1 = 0) or shrink to fit (1), laid out with the fixed-advance measurer:
// with the texts unchanged (range 2 = 0) the kept lines are reused; with every text changed each
// frame (1) every label is laid out again.
void BM_CollectFitted(benchmark::State& state) {
  World world;
  world.BeginFrame(1 / 60.f);
  const int count = static_cast<int>(state.range(0));
  BuildLabels(world, count, state.range(1) == 0 ? TextOverflow::Wrap : TextOverflow::ShrinkToFit);
  std::vector<Ref<Label>> labels = world.FindObjectsOfType<Label>();
  const bool changing = state.range(2) != 0;
  UiSystem ui;
  UiDrawList list;
  int frame = 0;
  for (auto _ : state) {
    if (changing)
      for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->SetText("a longer caption for level " + std::to_string((frame * 7 + static_cast<int>(i)) % 1000));
    ++frame;
    ui.Collect(world, kScreen, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectFitted)
    ->ArgNames({"labels", "shrink", "changing"})
    ->Args({200, 0, 0})
    ->Args({200, 1, 0})
    ->Args({200, 0, 1})
    ->Args({200, 1, 1});

// One touch per frame going down and up again, hit-tested against every element.
void BM_ProcessInput(benchmark::State& state) {
  World world;
  world.BeginFrame(1 / 60.f);
  BuildLabels(world, static_cast<int>(state.range(0)));
  UiSystem ui;
  Input input;
  bool down = false;
  for (auto _ : state) {
    input.BeginFrame();
    if (down) {
      input.TouchEnded(0, {540, 960});
    } else {
      input.TouchBegan(0, {540, 960});
    }
    down = !down;
    ui.ProcessInput(world, input, kScreen);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProcessInput)->Arg(200);

}  // namespace
BENCHMARK_MAIN();
