// pivot: the game's executable. Until the desktop window backend lands it runs the engine demo
// scene on the headless backend and reports what it did.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/demo/DemoScene.h"

namespace {

struct Options {
  bool headless = false;
  int frames = 600;
};

void PrintUsage() {
  std::printf(
      "usage: pivot [--headless] [--frames N]\n"
      "  --headless   run without a window on the deterministic headless backend\n"
      "  --frames N   frames to run headless (default 600, ten seconds at 60 fps)\n");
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
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "pivot: unknown option '%s'\n", arg.c_str());
      PrintUsage();
      return false;
    }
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
  for (int frame = 1; frame <= options.frames && !engine.quitRequested(); ++frame) {
    engine.Step(dt);
    if (frame % 60 == 0 || frame == options.frames) {
      std::printf("frame %5d  dsp %7.3f s  %zu sprites drawn  %zu components\n", frame,
                  engine.audio().dspTime(), headless->renderer().lastFrame().commands.size(),
                  engine.world().liveComponentCount());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  if (!options.headless) {
    if (!HasDisplay()) {
      std::fprintf(stderr,
                   "pivot: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run it under a virtual X server:\n"
                   "  xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n"
                   "or without a window: %s --headless\n",
                   argv[0], argv[0]);
      return 1;
    }
    std::printf("pivot: the desktop window backend is not built yet; running the demo headless.\n");
  }
  return RunHeadless(options);
}
