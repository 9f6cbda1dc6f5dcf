#pragma once
// A whole headless Engine for game tests, with its data, config, resources and streaming-assets
// folders in a scratch folder of its own, removed with the engine (see KeepFolder).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScratchFolder.h"

namespace gametest {

class GameTestEngine {
 public:
  explicit GameTestEngine(const std::string& name, std::filesystem::path resources = {},
                          engine::HeadlessOptions screen = {})
      : scratch_(std::make_shared<const pivot::testing::ScratchFolder>("pivot_game_" + name)), folder_(scratch_->path()) {
    std::filesystem::create_directories(folder_ / "streaming");
    engine::EngineOptions options;
    options.paths = {folder_ / "data", folder_ / "config", resources.empty() ? folder_ / "resources" : resources,
                     folder_ / "streaming"};
    options.randomSeed = 1;
    auto platform = std::make_unique<engine::HeadlessPlatform>(screen);
    platform_ = platform.get();
    engine_ = std::make_unique<engine::Engine>(std::move(platform), options);
  }

  engine::Engine& engine() { return *engine_; }
  engine::World& world() { return engine_->world(); }
  engine::HeadlessPlatform& platform() { return *platform_; }
  const std::filesystem::path& folder() const { return folder_; }
  // Keeps the folder after this engine goes, until the holder lets go (for a second start on the
  // same data).
  std::shared_ptr<const pivot::testing::ScratchFolder> KeepFolder() const { return scratch_; }
  std::filesystem::path dataDir() const { return folder_ / "data"; }
  std::filesystem::path streamingDir() const { return folder_ / "streaming"; }

  void Step(int frames = 1, float dt = 1.f / 60.f) { engine_->StepFrames(frames, dt); }

  // Writes a file (and its folders) below the streaming assets.
  void AddStreamingAsset(const std::string& relativePath, const std::string& contents) {
    auto path = streamingDir() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }

 private:
  std::shared_ptr<const pivot::testing::ScratchFolder> scratch_;
  std::filesystem::path folder_;
  engine::HeadlessPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace gametest
