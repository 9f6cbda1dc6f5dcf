// engine_demo: the engine's demo scene (examples/demo/DemoScene.h) as a program of its own. In a
// window (SDL2 and OpenGL) it runs in real time until the window closes; --frames N quits after N
// frames and --screenshot FILE saves the last one as a PNG (how docs/screenshots/engine_demo.png
// is made). With --headless it runs on the deterministic headless backend, as fast as the machine
// allows, and prints a line every second of game time: what the frames did without a screen.
//
//   engine_demo                                   the demo in a window
//   engine_demo --frames 240 --screenshot demo.png
//   engine_demo --headless --frames 120           what CTest runs

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioOutput.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "examples/demo/DemoScene.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;

struct DemoOptions {
  bool headless = false;
  int frames = 0;  // 0: not given
  std::string screenshot;
};

constexpr const char* kUsage =
    "usage: engine_demo [--headless] [--frames N] [--screenshot FILE]\n"
    "  --headless         run without a window on the deterministic headless backend\n"
    "  --frames N         run N frames, then quit (headless default: 600)\n"
    "  --screenshot FILE  save the last frame drawn to FILE (PNG; needs the window)\n";

// Reads the arguments; false with the reason in *error when they cannot be used.
bool ReadArguments(int argc, char** argv, DemoOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--frames" && hasValue) {
      char* end = nullptr;
      const long frames = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || frames < 1 || frames > 10'000'000) {
        *error = std::string("--frames takes a whole number from 1 to 10000000, not '") + argv[i] + "'";
        return false;
      }
      options->frames = static_cast<int>(frames);
    } else if (arg == "--screenshot" && hasValue) {
      options->screenshot = argv[++i];
    } else {
      *error = "cannot use '" + std::string(arg) + "' (an unknown option, or one missing its value)";
      return false;
    }
  }
  if (options->headless && !options->screenshot.empty()) {
    *error = "--screenshot needs the window; the headless backend draws nothing";
    return false;
  }
  return true;
}

int RunHeadless(const DemoOptions& options) {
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
      std::printf("frame %5d  dsp %7.3f s  %zu sprites drawn  %zu components\n", frame, engine.audio().dspTime(),
                  headless->renderer().lastFrame().commands.size(), engine.world().liveComponentCount());
    }
  }
  return 0;
}

int RunWindowed(const DemoOptions& options) {
  engine::SdlPlatformOptions platformOptions;
  platformOptions.frameLimit = options.frames;
  platformOptions.screenshotFile = options.screenshot;
  std::string error;
  auto platform = engine::SdlPlatform::Open(platformOptions, &error);
  if (!platform) {
    std::fprintf(stderr, "engine_demo: cannot open the window: %s\n(without a display: engine_demo --headless)\n",
                 error.c_str());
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
    std::fprintf(stderr, "engine_demo: the screenshot '%s' could not be written (see the log above)\n",
                 options.screenshot.c_str());
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string error;
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!ReadArguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "engine_demo: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  return options.headless ? RunHeadless(options) : RunWindowed(options);
}
