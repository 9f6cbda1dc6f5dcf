#pragma once
// The Engine puts a World, a backend and every engine service together and drives the frames.
//
// The order of one frame (Step), the one description of it (World.h, Platform.h and the README
// point here):
//   1. input       Input forgets last frame's presses and releases; the backend pumps its events
//                  into it, advances its clocks (audio DSP) and reports quit and focus changes
//   2. clock       World::BeginFrame(dt): delta time, time since start-up, frame count
//   3. pause       a focus change is delivered to every awake component (OnApplicationPause)
//   4. clicks      when there is a screen, the user interface takes this frame's clicks
//                  (UiSystem::ProcessInput), so a press a button took is already marked in Input
//                  when game code looks for taps
//   5. updates     World::RunUpdates: Start for components that have not started, then every Update
//   6. requests    finished file requests are delivered, so routines waiting on them resume now
//   7. routines    World::RunRoutines: routines whose wait is over
//   8. delayed     World::RunDelayedCalls: delayed calls that are due
//   9. end         World::EndFrame: deferred destruction, then a queued scene load
//  10. draw        the backend presents the frame (Platform::Present)
// Step(dt) runs one frame with an exact delta time (headless, tests); Run() paces frames in real
// time to the target frame rate until the backend or the game asks to quit.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/FileRequests.h"
#include "engine/io/Paths.h"
#include "engine/platform/Platform.h"

namespace engine {

class Input;
class Prefs;
class Resources;
class UsageStats;
class Physics2D;
class AudioOutput;

struct EngineOptions {
  PathOptions paths;
  // Seed of the World's random generator; 0 picks one from the system.
  std::uint32_t randomSeed = 0;
  FileRequestMode fileRequests = FileRequestMode::Deterministic;
  // Physics layers after "Default" (layer 0), in layer order.
  std::vector<std::string> physicsLayers = {"Floor", "UI"};
};

class Engine {
 public:
  explicit Engine(std::unique_ptr<Platform> platform, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frames are running (the last one made and not yet destroyed). Game code
  // that has no component at hand (static helpers) reaches the services through it.
  static Engine& Current();
  static Engine* TryCurrent();

  World& world() { return world_; }
  Platform& platform() { return *platform_; }
  Input& input();
  const Paths& paths() const { return paths_; }
  // Reads the packaged resources and streaming assets from these folders from now on (the
  // resources service with them, its cache emptied): a level staged beside the packaged files is
  // played from there, and the packaged folders are given back the same way.
  void UsePackagedFolders(std::filesystem::path resourcesDir, std::filesystem::path streamingAssetsDir);
  Prefs& prefs();
  Resources& resources();
  FileRequests& fileRequests();
  UsageStats& stats();
  Physics2D& physics();
  AudioOutput& audio();

  void Step(float dt);
  void StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
  }
  // Runs frames in real time until a quit is requested; returns the process exit code.
  int Run();
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool applicationPaused() const { return paused_; }

 private:
  World world_;
  std::unique_ptr<Platform> platform_;
  Paths paths_;
  bool quitRequested_ = false;
  bool paused_ = false;
  Engine* previousCurrent_ = nullptr;
};

}  // namespace engine
