// pivot: the game's executable. In a window (SDL2 and OpenGL) it starts the application at the
// home screen; with --level N it goes straight into that level (quitting it comes home), and
// --menu opens the level list or the options on the home screen. Headless, --level N plays the
// level as fast as the machine allows with --autoplay or --taps; --headless alone runs the
// engine demo scene on the deterministic headless backend.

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
#include "game/app/CommandLinePlay.h"
#include "game/audio/MusicPlugin.h"
#include "game/demo/DemoScene.h"
#include "game/scenes/ApplicationScenes.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;

struct Options {
  bool headless = false;
  int frames = 0;  // 0: not given
  std::string screenshot;
  pivot::CommandLinePlayOptions play;
  bool tapsGiven = false;
  std::string menu;  // "levels" or "options": opened on the home screen at start
  bool playsALevel() const { return play.level || play.levelString; }
};

bool ParseWhole(const char* text, long low, long high, long* value) {
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (!end || end == text || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

void PrintUsage() {
  std::printf(
      "usage: pivot [--headless] [--frames N] [--screenshot FILE]\n"
      "             [--level N | --string S --bpm B] [--autoplay | --taps FILE]\n"
      "             [--menu levels|options]\n"
      "  --headless         run without a window on the deterministic headless backend\n"
      "  --frames N         run N frames, then quit with status 0 (headless default: 600)\n"
      "  --screenshot FILE  save the last frame drawn to FILE (PNG) before quitting\n"
      "  --level N          play level N (0 to 16)\n"
      "  --string S --bpm B play a level string at a tempo (headless; no packaged data, no music)\n"
      "  --autoplay         tap at the ideal moments; --taps FILE: at the song positions in FILE\n"
      "  --menu M           open the home screen's level list (levels) or options (options)\n"
      "Without --level the window opens at the home screen. Esc pauses a level, or asks to quit.\n"
      "Headless with a level it prints result=<won|failed> tiles=<reached>/<total> time=<s> and exits\n"
      "0 (won), 3 (failed) or 1 (error).\n"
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
    } else if (arg == "--level" && i + 1 < argc) {
      long level;
      if (!ParseWhole(argv[++i], 0, 1000, &level)) {
        std::fprintf(stderr, "pivot: --level takes a level number (0 to 16)\n");
        return false;
      }
      options.play.level = static_cast<int>(level);
    } else if (arg == "--string" && i + 1 < argc) {
      options.play.levelString = argv[++i];
    } else if (arg == "--bpm" && i + 1 < argc) {
      long bpm;
      if (!ParseWhole(argv[++i], 1, 1000, &bpm)) {
        std::fprintf(stderr, "pivot: --bpm takes a tempo from 1 to 1000 beats per minute\n");
        return false;
      }
      options.play.bpm = static_cast<int>(bpm);
    } else if (arg == "--menu" && i + 1 < argc) {
      options.menu = argv[++i];
      if (options.menu != "levels" && options.menu != "options") {
        std::fprintf(stderr, "pivot: --menu takes 'levels' or 'options'\n");
        return false;
      }
    } else if (arg == "--autoplay") {
      options.play.autoplay = true;
    } else if (arg == "--taps" && i + 1 < argc) {
      std::string error;
      auto taps = pivot::ReadTapTimes(argv[++i], &error);
      if (!taps) {
        std::fprintf(stderr, "pivot: %s\n", error.c_str());
        return false;
      }
      options.play.tapTimes = std::move(*taps);
      options.tapsGiven = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "pivot: unknown option '%s'\n", arg.c_str());
      PrintUsage();
      return false;
    }
  }
  if (options.play.level && options.play.levelString) {
    std::fprintf(stderr, "pivot: give either --level or --string, not both\n");
    return false;
  }
  if (options.play.levelString && !options.headless) {
    std::fprintf(stderr, "pivot: --string plays headless only (add --headless)\n");
    return false;
  }
  if (options.play.levelString && options.play.bpm <= 0) {
    std::fprintf(stderr, "pivot: --string needs --bpm B\n");
    return false;
  }
  if (options.headless && options.playsALevel() && !options.play.autoplay && !options.tapsGiven) {
    std::fprintf(stderr, "pivot: headless play needs a tapper: --autoplay or --taps FILE\n");
    return false;
  }
  if (!options.menu.empty() && (options.headless || options.playsALevel())) {
    std::fprintf(stderr, "pivot: --menu opens a part of the home screen in the window (no --headless, no --level)\n");
    return false;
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
    pivot::ApplicationOptions app;
    app.play.autoplay = options.play.autoplay;
    app.play.tapTimes = options.play.tapTimes;
    app.play.packagedArt = true;  // the painted sprites of each level's world
    app.startLevel = options.play.level;
    app.openMenu = options.menu;
    pivot::RegisterApplicationScenes(engine.world(), std::move(app));
    engine.world().LoadScene(pivot::kStartSceneName);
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
  if (options.headless && options.playsALevel()) return pivot::RunCommandLinePlay(options.play);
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
