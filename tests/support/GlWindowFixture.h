#pragma once
// A small engine in a real (hidden) SDL window that draws with Mesa's OpenGL, for the tests that
// check the pixels that come back: the OpenGL renderer's (tests/engine/render/gl) and the SDL
// backend's (tests/engine/platform/sdl). Needs a display: scripts/test.sh runs the tests under
// xvfb-run when there is none; without one these tests are skipped.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScratchFolder.h"

namespace pivot::testing {

using Pixel = std::array<std::uint8_t, 4>;

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Pixels within a few steps of each other (linear filtering and 8-bit rounding).
inline ::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 6) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                           << int(actual[2]) << ") is not near (" << int(expected[0]) << ", "
                                           << int(expected[1]) << ", " << int(expected[2]) << ")";
  return ::testing::AssertionSuccess();
}

// An engine in a hidden window of `width` x `height` pixels, drawn without vsync, with a silent
// audio device and its data, config, resources and streaming folders inside `folder`. No engine,
// and `error` says why, when the window cannot be opened.
struct HiddenWindow {
  std::unique_ptr<engine::Engine> engine;
  engine::SdlPlatform* platform = nullptr;
};
inline HiddenWindow OpenHiddenWindow(int width, int height, const std::filesystem::path& folder, std::string* error) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::SdlPlatformOptions options;
  options.window.width = width;
  options.window.height = height;
  options.window.hidden = true;
  options.window.vsync = false;
  auto platform = engine::SdlPlatform::Open(options, error);
  if (!platform) return {};
  HiddenWindow window;
  window.platform = platform.get();
  engine::EngineOptions engineOptions;
  engineOptions.paths = {folder / "data", folder / "config", folder / "resources", folder / "streaming"};
  engineOptions.randomSeed = 1;
  window.engine = std::make_unique<engine::Engine>(std::move(platform), engineOptions);
  return window;
}

// A 270x480 hidden window: the camera's 10 world units of height are 48 pixels each, and the
// screen's centre is pixel (135, 240) counted from the top-left of the captured frame.
class GlWindowFixture : public ::testing::Test {
 protected:
  static constexpr int kCentreX = 135, kCentreY = 240;
  static constexpr Pixel kBackground{20, 40, 80, 255};

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
    scratch_.emplace(std::string("pivot_sdl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_ = scratch_->path();
    std::string error;
    HiddenWindow window = OpenHiddenWindow(270, 480, folder_, &error);
    ASSERT_TRUE(window.engine) << error;
    platform_ = window.platform;
    engine_ = std::move(window.engine);
  }
  void TearDown() override {
    engine_.reset();
    scratch_.reset();
  }

  engine::World& world() { return engine_->world(); }
  void AddCamera() {
    auto node = world().CreateNode(engine::Camera::kMainCameraName);
    node->SetLocalPosition({0, 0, -10});
    auto camera = node->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(engine::Color::FromBytes(kBackground[0], kBackground[1], kBackground[2]));
  }
  // A square sprite `texels` wide at `texels` pixels per unit: one world unit, 48 screen pixels.
  engine::Ref<engine::SpriteRenderer> AddSquare(const char* name, engine::Vec3 position, int texels = 20,
                                                engine::Color texture = engine::Color::White()) {
    auto node = world().CreateNode(name);
    node->SetLocalPosition(position);
    auto sprite = engine::Sprite::Create({engine::Texture::Solid(name, texels, texels, texture),
                                          {0, 0, float(texels), float(texels)},
                                          engine::Sprite::kCentrePivot,
                                          float(texels),
                                          name});
    return node->AddComponent<engine::SpriteRenderer>(sprite);
  }
  engine::RgbaImage StepAndRead(int frames = 1) {
    engine_->StepFrames(frames, 1.f / 60.f);
    return platform_->ReadFrame();
  }

  std::optional<ScratchFolder> scratch_;
  std::filesystem::path folder_;
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace pivot::testing
