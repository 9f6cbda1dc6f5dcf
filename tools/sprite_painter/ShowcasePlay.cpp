// sprite_showcase: plays a level in the window with the packaged sprites, to look at them in play
// (the game's own entry point still uses the placeholders).
//   sprite_showcase --level N [--world W] [--autoplay] [--frames N] [--screenshot FILE]
//                   [--window W H]
// Without --world the level's own world (sprites/worlds) is shown. The audio plug-in is found on
// the library path (LD_LIBRARY_PATH=<build>/plugin).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/base/UserData.h"
#include "game/fx/ScaleBackground.h"
#include "game/play/Game.h"
#include "game/scenes/MainGameScene.h"
#include "game/scenes/PackagedContent.h"

namespace {

// What the play scene does not have yet: the world's background behind everything, hanging from
// the camera so that it follows and rolls with the view, stretched to the view by ScaleBackground.
void AddBackground(engine::World& world, std::shared_ptr<engine::Sprite> background) {
  engine::Ref<engine::Node> camera = world.FindNode(engine::Camera::kMainCameraName);
  if (!camera || !background) return;
  engine::Ref<engine::Node> node = world.CreateNode("Background", camera.get());
  node->SetLocalPosition({0, 0, 20});
  node->AddComponent<engine::SpriteRenderer>(std::move(background))->SetSortingLayer(-100);
  node->AddComponent<pivot::ScaleBackground>();
}

struct Options {
  int level = 0;
  std::optional<int> world;
  bool autoplay = false;
  int frames = 0;
  std::string screenshot;
  int windowWidth = 540, windowHeight = 960;  // --window 1080 1920 shows a phone's full resolution
};

bool ParseWhole(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (!end || end == text || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    int value = 0;
    if (arg == "--level" && hasValue && ParseWhole(argv[++i], 0, 1000, &value)) {
      options.level = value;
    } else if (arg == "--world" && hasValue && ParseWhole(argv[++i], 0, 100, &value)) {
      options.world = value;
    } else if (arg == "--frames" && hasValue && ParseWhole(argv[++i], 1, 10'000'000, &value)) {
      options.frames = value;
    } else if (arg == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (arg == "--window" && i + 2 < argc && ParseWhole(argv[i + 1], 64, 4096, &options.windowWidth) &&
               ParseWhole(argv[i + 2], 64, 4096, &options.windowHeight)) {
      i += 2;
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else {
      std::fprintf(stderr,
                   "sprite_showcase: bad option '%s'\n"
                   "usage: sprite_showcase --level N [--world W] [--autoplay] [--frames N] [--screenshot FILE]\n"
                   "                       [--window W H]\n",
                   arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  engine::SdlPlatformOptions platformOptions;
  platformOptions.frameLimit = options.frames;
  platformOptions.screenshotFile = options.screenshot;
  platformOptions.window.width = options.windowWidth;
  platformOptions.window.height = options.windowHeight;
  std::string error;
  auto platform = engine::SdlPlatform::Open(platformOptions, &error);
  if (!platform) {
    std::fprintf(stderr, "sprite_showcase: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  {
    engine::Engine engine(std::move(platform));
    pivot::UserData::GetInstance().SetCurrentLevel(options.level);
    pivot::MainGameOptions scene;
    scene.autoplay = options.autoplay;
    const int world = options.world ? *options.world : pivot::PackagedWorldOfLevel(engine.resources(), options.level);
    pivot::RegisterMainGameScene(engine.world(), pivot::LoadPackagedMainGameContent(engine.resources(), world), scene);
    engine.world().LoadScene(pivot::Game::kSceneName);
    engine.Step(1.f / 60.f);  // builds the scene
    AddBackground(engine.world(), pivot::LoadPackagedBackground(engine.resources(), world));
    status = engine.Run();
  }  // the platform writes the screenshot as it shuts down
  if (!options.screenshot.empty() && !std::filesystem::exists(options.screenshot)) {
    std::fprintf(stderr, "sprite_showcase: the screenshot '%s' could not be written\n", options.screenshot.c_str());
    return 1;
  }
  return status;
}
