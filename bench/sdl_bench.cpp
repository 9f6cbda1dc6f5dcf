// The desktop backend's costs: the CPU work of a frame of 2,000 sprites and 200 labels (GL
// excluded: collection, UI layout, text layout and batching), the same frame drawn with OpenGL
// (Mesa's llvmpipe under Xvfb when there is no GPU; skipped without a display), the draw calls
// such a frame takes, the audio callback with 16 playing sources, and the output latency the
// default configuration gives.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/bench/bench_sdl_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/TtfFontRasteriser.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FrameBuilder.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr int kLabels = 200;

// 2,000 sprites of four textures over four sorting layers (so a few batches, as a real scene
// has), 20 of them with the outline shader in a layer of their own (as the game outlines a few
// dots over everything), and 200 labels of about a dozen characters whose numbers change every
// frame. With `interleaved`, every tenth sprite of each layer is outlined instead: the worst case,
// where each change of shader starts a new draw call.
struct BenchScene {
  explicit BenchScene(World& world, bool interleaved = false) {
    auto camera = world.CreateNode(Camera::kMainCameraName);
    camera->SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>()->SetOrthographicSize(8);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int t = 0; t < 4; ++t)
      sprites.push_back(Sprite::FromTexture(Texture::Solid("tex" + std::to_string(t), 32, 32,
                                                           Color(0.3f + 0.2f * t, 0.5f, 0.8f - 0.2f * t, 1))));
    auto outline = Material::Create("outline", shader_name::kSpritesOutline);
    outline->SetFloat(shader_property::kOutline, 2);
    for (int i = 0; i < kSprites; ++i) {
      auto node = world.CreateNode("sprite");
      node->SetLocalPosition({static_cast<float>(i % 40) * 0.22f - 4.4f, static_cast<float>(i / 40) * 0.3f - 7.5f, 0});
      auto renderer = node->AddComponent<SpriteRenderer>(sprites[static_cast<size_t>(i / 500)]);
      renderer->SetSortingLayer(i / 500);
      if (interleaved ? i % 10 == 0 : i % 100 == 0) renderer->SetSharedMaterial(outline);
      if (!interleaved && i % 100 == 0) renderer->SetSortingLayer(4);
      renderer->SetColor(Color(1, 1, 1, 0.9f));
    }
    auto canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kLabels; ++i) {
      auto node = world.CreateNode("label", canvas.get());
      node->AddComponent<UiRect>()->Place({0, 0}, {0, 0}, {20.f + static_cast<float>(i % 4) * 260, 20.f + static_cast<float>(i / 4) * 37},
                                           {250, 36});
      labels.push_back(node->AddComponent<Label>("score 0", 28, Color(1, 1, 1, 1)));
    }
  }
  void ChangeNumbers(int frame) {
    for (size_t i = 0; i < labels.size(); ++i)
      labels[i]->SetText("score " + std::to_string((frame * 7 + static_cast<int>(i) * 13) % 100000));
  }
  std::vector<Ref<Label>> labels;
};

void BM_FrameCpu_2000Sprites_200Labels(benchmark::State& state) {
  World world;
  world.AddService(std::make_unique<UiSystem>());
  BenchScene scene(world, state.range(0) != 0);
  FrameBuilder builder(std::make_unique<TtfFontRasteriser>());
  int frame = 0;
  for (auto _ : state) {
    scene.ChangeNumbers(++frame);
    builder.Build(world, {1080, 1920});
    benchmark::DoNotOptimize(builder.batcher().vertices().data());
  }
  state.counters["batches(draw calls)"] = static_cast<double>(builder.batcher().batches().size());
  state.counters["quads"] = static_cast<double>(builder.batcher().vertices().size() / 4);
  state.counters["texts"] = static_cast<double>(builder.uiList().texts.size());
}
BENCHMARK(BM_FrameCpu_2000Sprites_200Labels)->ArgName("interleaved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameGl_2000Sprites_200Labels(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run for the OpenGL figure");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlPlatformOptions options;
  options.window.vsync = false;
  options.window.width = 540;
  options.window.height = 960;
  std::string error;
  auto platform = SdlPlatform::Open(options, &error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  World world;
  world.AddService(std::make_unique<UiSystem>());
  platform->Install(world);
  BenchScene scene(world, state.range(0) != 0);
  GlRenderer& renderer = *platform->renderer();
  const GlFunctions& gl = platform->window().gl();
  int frame = 0;
  for (auto _ : state) {
    scene.ChangeNumbers(++frame);
    renderer.SetLetterbox(platform->window().letterbox());
    renderer.Render(world);
    gl.Finish();  // count the rasterising, which llvmpipe does on the CPU
    platform->window().Swap();
  }
  state.counters["draw calls"] = renderer.lastDrawCalls();
  state.counters["screen px"] = renderer.screenSize().x * renderer.screenSize().y;
  state.SetLabel(platform->window().description());
  platform->Shutdown();
}
BENCHMARK(BM_FrameGl_2000Sprites_200Labels)->ArgName("interleaved")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

AudioClipPtr Tone(int index) {
  constexpr int kRate = 44100;  // another rate than the output's: every voice resamples
  std::vector<float> samples(kRate * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * static_cast<float>((i * (7 + index)) % 200) / 200.f;
  return AudioClip::Create("tone" + std::to_string(index), 2, kRate, std::move(samples));
}

void BM_AudioCallback_16Sources(benchmark::State& state) {
  auto output = SdlAudioOutput::Silent({48000, 256});
  for (int i = 0; i < 16; ++i) {
    VoiceParams params;
    params.loop = true;
    params.pitch = 0.75f + 0.05f * static_cast<float>(i);
    params.volume = 0.5f;
    output->mixer().Play(Tone(i), params);
  }
  std::vector<float> buffer(static_cast<size_t>(output->bufferLength()) * 2);
  for (auto _ : state) {
    output->Render(buffer.data(), output->bufferLength());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["buffer frames"] = output->bufferLength();
  state.counters["buffer us"] = output->bufferSeconds() * 1e6;
}
BENCHMARK(BM_AudioCallback_16Sources)->Unit(benchmark::kMicrosecond);

// Not a timing: opens the default device as the game configures it and reports what it gave.
void BM_OutputLatencyAsConfigured(benchmark::State& state) {
  auto output = SdlAudioOutput::Open({});
  for (auto _ : state) benchmark::DoNotOptimize(output->bufferLength());
  state.counters["buffer frames"] = output->bufferLength();
  state.counters["rate Hz"] = output->sampleRate();
  state.counters["latency ms"] = output->bufferSeconds() * 1000;
  state.counters["device"] = output->hasDevice() ? 1 : 0;
}
BENCHMARK(BM_OutputLatencyAsConfigured)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
