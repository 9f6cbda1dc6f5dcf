/*
 * Wires a World, its services and a platform together, then drives them frame by frame. The
 * services live in the World and are looked up by type on each accessor call, so the Engine keeps
 * no pointers to them. RenderTarget and AudioOutput are not added here; Step does without the
 * first when it is absent. Run only measures time and paces, leaving the work of a frame to Step.
 */
#include "engine/runtime/Engine.h"

#include <chrono>
#include <random>
#include <thread>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/io/UsageStats.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteLoader.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(std::unique_ptr<Platform> platform, EngineOptions options)
    : platform_(std::move(platform)), paths_(options.paths) {
  std::uint32_t seed = options.randomSeed != 0 ? options.randomSeed : std::random_device{}();
  world_.random().Seed(seed);

  world_.AddService(std::make_unique<Input>());
  world_.AddService(std::make_unique<Prefs>(paths_));
  auto& resources = world_.AddService(std::make_unique<Resources>(paths_, &world_));
  resources.SetSpriteLoader([](const std::filesystem::path& file, std::string* error) {
    return LoadSpriteFromFile(file, error);
  });
  world_.AddService(std::make_unique<FileRequests>(options.fileRequests, &world_));
  world_.AddService(std::make_unique<UsageStats>(paths_));
  Physics2DSettings physicsSettings;
  physicsSettings.layers = options.physicsLayers;
  world_.AddService(std::make_unique<Physics2D>(physicsSettings));
  world_.AddService(std::make_unique<UiSystem>());

  // Comes after the services above are added, so the platform can find them in the World.
  // Current() does not return this engine until Install is done.
  platform_->Install(world_);
  previousCurrent_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Runs while the World and its services still exist: members are destroyed after this body in
  // reverse order of declaration, platform_ before world_.
  platform_->Shutdown();
  if (g_current == this) g_current = previousCurrent_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no Engine is running; make one before using engine services");
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::UsePackagedFolders(std::filesystem::path resourcesDir, std::filesystem::path streamingAssetsDir) {
  paths_.SetPackagedFolders(std::move(resourcesDir), std::move(streamingAssetsDir));
  // paths_ has to change first, because the folder handed on here is read back from it.
  resources().SetFolder(paths_.resourcesDir());
}

Input& Engine::input() { return world_.Service<Input>(); }
Prefs& Engine::prefs() { return world_.Service<Prefs>(); }
Resources& Engine::resources() { return world_.Service<Resources>(); }
FileRequests& Engine::fileRequests() { return world_.Service<FileRequests>(); }
UsageStats& Engine::stats() { return world_.Service<UsageStats>(); }
Physics2D& Engine::physics() { return world_.Service<Physics2D>(); }
AudioOutput& Engine::audio() { return world_.Service<AudioOutput>(); }

void Engine::Step(float dt) {
  Input& in = input();
  in.BeginFrame();
  PlatformEvents events;
  platform_->BeginFrame(dt, in, events);
  // Only ever set, so a quit lets the current frame run through to Present and then ends the loop
  // in Run.
  if (events.quitRequested) quitRequested_ = true;

  world_.BeginFrame(dt);
  // A report that repeats the current state delivers nothing, so components see only real changes.
  if (events.pauseChanged && *events.pauseChanged != paused_) {
    paused_ = *events.pauseChanged;
    world_.DeliverApplicationPause(paused_);
  }
  // Clicks go to the interface before any Update, so a press a button took is already marked in
  // Input when game code looks for taps; after BeginFrame, so click handlers (and the clips and
  // delayed calls they start) see this frame's clock.
  if (auto* screen = world_.FindService<RenderTarget>())
    world_.Service<UiSystem>().ProcessInput(world_, in, screen->screenSize());
  world_.RunUpdates();
  fileRequests().DeliverCompleted();
  world_.RunRoutines();
  world_.RunDelayedCalls();
  world_.EndFrame();
  platform_->Present(world_);
}

int Engine::Run() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!quitRequested_) {
    auto frameStart = Clock::now();
    // A long stall (a debugger, a dragged window) must not turn into one huge step.
    float dt = std::min(std::chrono::duration<float>(frameStart - last).count(), 0.1f);
    // Takes the real start time, not the clamped one, so time cut off is dropped: a 2 s stall
    // advances the game by 0.1 s and the next frame does not catch up.
    last = frameStart;
    Step(dt);
    int fps = world_.targetFrameRate();
    // The deadline counts from the frame's start, so work uses up part of the wait: at 60 fps it
    // is 16666 microseconds, and a 10 ms Step leaves about 6.7 ms. A rate of 0 or less skips the
    // wait.
    if (fps > 0) platform_->WaitUntil(frameStart + std::chrono::microseconds(1'000'000 / fps));
  }
  return 0;
}

}  // namespace engine
