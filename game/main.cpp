// pivot: the game's executable. In a window (SDL2 and OpenGL) it starts the application at the
// home screen; with --level N it goes straight into that level (quitting it comes home), and
// --menu opens the level list or the options on the home screen. Headless, --level N plays the
// level as fast as the machine allows with --autoplay or --taps.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/CommandLine.h"
#include "game/app/CommandLinePlay.h"
#include "game/audio/MusicPlugin.h"
#include "game/scenes/ApplicationScenes.h"

namespace {

using Options = pivot::CommandLineOptions;

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

int RunWindowed(const Options& options) {
  engine::SdlPlatformOptions platformOptions;
  platformOptions.frameLimit = options.frames;
  platformOptions.screenshotFile = options.screenshot;
  // The frames are paced by the engine, and input is read between them as it arrives: a swap
  // that waits for the display's refresh would hold a press for up to a frame.
  platformOptions.window.vsync = false;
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
    app.ownLevels.makeInBackground = true;  // the window goes on while a song is analysed
    pivot::StartApplication(engine.world(), std::move(app));  // the first frame shows the home screen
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
  const pivot::CommandLine line = pivot::CommandLine::Parse(argc, argv);
  if (line.outcome() == pivot::CommandLine::Outcome::ShowHelp) {
    std::fputs(pivot::CommandLine::Usage().c_str(), stdout);
    return pivot::kExitWon;
  }
  if (line.outcome() == pivot::CommandLine::Outcome::UsageError) {
    std::fputs(line.ErrorReport().c_str(), stderr);
    return pivot::kExitError;
  }
  const Options& options = line.options();
  if (options.makeLevel) return pivot::RunMakeLevel(*options.makeLevel);
  if (options.headless) return pivot::RunCommandLinePlay(options.play);  // a level: CommandLine checked it
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "pivot: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Run it under a virtual X server:\n"
                 "  xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n"
                 "or play a level without a window: %s --headless --level 0 --autoplay\n",
                 argv[0], argv[0]);
    return pivot::kExitError;
  }
  return RunWindowed(options);
}
