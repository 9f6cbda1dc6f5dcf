// pivot: the game's executable. Until the game's own scenes exist it runs the engine demo scene:
// in a window (SDL2 and OpenGL) when a display is present, or on the deterministic headless
// backend with --headless.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/demo/DemoScene.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;

struct Options {
  bool headless = false;
  int frames = 0;  // 0: not given
  std::string screenshot;
};

void PrintUsage() {
  std::printf(
      "usage: pivot [--headless] [--frames N] [--screenshot FILE]\n"
      "  --headless         run without a window on the deterministic headless backend\n"
      "  --frames N         run N frames, then quit with status 0 (headless default: 600)\n"
      "  --screenshot FILE  save the last frame drawn to FILE (PNG) before quitting\n"
      "In the window: F11 toggles fullscreen, F12 saves a screenshot in the current folder.\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      long frames = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || frames < 1 || frames > 10'000'000) {
        std::fprintf(stderr, "pivot: --frames takes a whole number from 1 to 10000000\n");
        return false;
      }
      options.frames = static_cast<int>(frames);
    } else if (arg == "--screenshot" && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "pivot: unknown option '%s'\n", arg.c_str());
      PrintUsage();
      return false;
    }
  }
  if (options.headless && !options.screenshot.empty()) {
    std::fprintf(stderr, "pivot: --screenshot needs the window; the headless backend draws nothing\n");
    return false;
  }
  return true;
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

int RunHeadless(const Options& options) {
  auto platform = std::make_unique<engine::HeadlessPlatform>();
  engine::HeadlessPlatform* headless = platform.get();
  engine::Engine engine(std::move(platform));
  demo::RegisterDemoScene(engine.world());
  engine.world().LoadScene(demo::kDemoSceneName);
  const float dt = 1.f / 60.f;
  const int frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;
  for (int frame = 1; frame <= frames && !engine.quitRequested(); ++frame) {
    engine.Step(dt);
    if (frame % 60 == 0 || frame == frames) {
      std::printf("frame %5d  dsp %7.3f s  %zu sprites drawn  %zu components\n", frame,
                  engine.audio().dspTime(), headless->renderer().lastFrame().commands.size(),
                  engine.world().liveComponentCount());
    }
  }
  return 0;
}

int RunWindowed(const Options& options) {
  engine::SdlPlatformOptions platformOptions;
  platformOptions.frameLimit = options.frames;
  platformOptions.screenshotFile = options.screenshot;
  std::string error;
  auto platform = engine::SdlPlatform::Open(platformOptions, &error);
  if (!platform) {
    std::fprintf(stderr, "pivot: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  {
    engine::Engine engine(std::move(platform));
    demo::RegisterDemoScene(engine.world());
    engine.world().LoadScene(demo::kDemoSceneName);
    status = engine.Run();
  }  // the platform writes the screenshot as it shuts down
  if (!options.screenshot.empty() && !std::filesystem::exists(options.screenshot)) {
    std::fprintf(stderr, "pivot: the screenshot '%s' could not be written (see the log above)\n",
                 options.screenshot.c_str());
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  if (options.headless) return RunHeadless(options);
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "pivot: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Run it under a virtual X server:\n"
                 "  xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n"
                 "or without a window: %s --headless\n",
                 argv[0], argv[0]);
    return 1;
  }
  return RunWindowed(options);
}
