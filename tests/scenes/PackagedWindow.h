#pragma once
// The engine on a hidden real window with the packaged art and songs (PIVOT_PACKAGED_DIR, made by the
// content targets) and the music plug-in's silent stand-in: what the window tests that look at the
// finished screens start from. The player's data and options go to `folder`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/audio/MusicPlugin.h"
#include "tests/support/GlWindowFixture.h"

namespace pivot::testing {

// Fills `platform` and `engine`; a fatal test failure (see HasFatalFailure) when it cannot.
inline void OpenPackagedWindow(const std::filesystem::path& folder, int width, int height,
                               engine::SdlPlatform*& platform, std::unique_ptr<engine::Engine>& engine) {
  ASSERT_TRUE(HasDisplay()) << "no display; run the test under xvfb-run (the test command does)";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::SdlPlatformOptions options;
  options.window.width = width;
  options.window.height = height;
  options.window.hidden = true;
  options.window.vsync = false;
  std::string error;
  auto opened = engine::SdlPlatform::Open(options, &error);
  ASSERT_TRUE(opened) << error;
  platform = opened.get();
  const std::filesystem::path packaged(PIVOT_PACKAGED_DIR);
  ASSERT_TRUE(std::filesystem::exists(packaged / "resources/levels")) << "build the content targets first: " << packaged;
  engine::EngineOptions engineOptions;
  engineOptions.paths = {folder / "data", folder / "config", packaged / "resources", packaged / "streaming_assets"};
  engineOptions.randomSeed = 1;
  engine = std::make_unique<engine::Engine>(std::move(opened), engineOptions);
  MusicPlugin::Install(MusicPluginApi::Silent());
}

}  // namespace pivot::testing
