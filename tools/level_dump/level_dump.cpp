// level_dump: builds a level the way the game does and prints one tab-separated line per tile.
//
//   level_dump 'RRU>U'                 a level string
//   level_dump --level 3               the packaged level 3 (its song's level string)
//   level_dump --level 3 --resources DIR
//   level_dump 'RRU>U' --png level.png  also paints the level, as the preview scene shows it
//
// Columns: seq dir x y speed cam sfx portal levelnumber colour. Numbers are written in the
// shortest form that reads back to the same value. `dir` is the tile's letter; the start tile's
// (character 0) and any other character that is not printable ASCII is written \xNN, and a
// backslash as \\. A string that cannot be built, or a level without data: the reason on
// standard error and exit status 1. Bad usage: exit status 2.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "DrawListPng.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/level/DataLoader.h"
#include "game/play/FloorObject.h"
#include "game/play/FloorTemplate.h"
#include "game/play/LevelLoader.h"
#include "game/scenes/LevelPreviewScene.h"
#include "game/base/GameWorld.h"

namespace {

using namespace pivot;

struct Options {
  std::optional<std::string> levelstring;
  std::optional<int> level;
  std::string resourcesDir;
  std::string png;
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: level_dump LEVELSTRING\n"
               "       level_dump --level N [--resources DIR]\n"
               "Add --png FILE to also paint the level into a 1280 x 720 picture.\n"
               "Builds the level and prints one tab-separated line per tile:\n"
               "  seq dir x y speed cam sfx portal levelnumber colour\n"
               "--resources defaults to the game's packaged resources folder (PIVOT_RESOURCES_DIR).\n");
}

bool ParseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      std::exit(0);
    } else if (arg == "--level" && i + 1 < argc) {
      int level = 0;
      if (!ParseInt(argv[++i], level)) {
        std::fprintf(stderr, "level_dump: --level takes a whole number, not '%s'\n", argv[i]);
        return std::nullopt;
      }
      options.level = level;
    } else if (arg == "--resources" && i + 1 < argc) {
      options.resourcesDir = argv[++i];
    } else if (arg == "--png" && i + 1 < argc) {
      options.png = argv[++i];
    } else if (arg == "--") {
      if (i + 1 < argc) options.levelstring = argv[++i];
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "level_dump: unknown option '%s'\n", argv[i]);
      return std::nullopt;
    } else if (!options.levelstring) {
      options.levelstring = std::string(arg);
    } else {
      std::fprintf(stderr, "level_dump: give one level string (quote it), not several\n");
      return std::nullopt;
    }
  }
  if (options.levelstring.has_value() == options.level.has_value()) {
    std::fprintf(stderr, "level_dump: give either a level string or --level N\n");
    return std::nullopt;
  }
  return options;
}

// The song's level string of a packaged level; none (the reason on stderr) when it has no data.
std::optional<std::string> LevelStringOf(int level, const std::string& resourcesDir) {
  engine::PathOptions paths;
  paths.resourcesDir = resourcesDir;
  engine::Resources resources{engine::Paths(paths)};
  DataLoader loader(resources);
  auto levelData = loader.loadLevel(level);
  if (!levelData) {
    std::fprintf(stderr, "level_dump: level %d has no level data at %s in %s\n", level,
                 DataLoader::LevelPath(level).c_str(), resources.folder().string().c_str());
    return std::nullopt;
  }
  auto clip = loader.loadClip(levelData->clipName);
  if (!clip) {
    std::fprintf(stderr, "level_dump: level %d names the song data '%s', which cannot be loaded\n", level,
                 levelData->clipName.c_str());
    return std::nullopt;
  }
  return clip->levelData;
}

std::string Number(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string Letter(char16_t c) {
  if (c == u'\\') return "\\\\";
  if (c > 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(c));
  return buffer;
}

void PrintTiles(const GameWorld& world) {
  std::printf("seq\tdir\tx\ty\tspeed\tcam\tsfx\tportal\tlevelnumber\tcolour\n");
  for (int k = 0; k < world.Count(); ++k) {
    const auto* tile = dynamic_cast<const FloorObject*>(world.GetObject(k).get());
    if (!tile) continue;
    engine::Vec3 cell = tile->node().localPosition();
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\n", tile->seqID, Letter(tile->direction()).c_str(),
                Number(cell.x).c_str(), Number(cell.y).c_str(), Number(tile->Speed).c_str(),
                Number(tile->rotatecamera).c_str(), tile->sfxnum, tile->isportal ? 1 : 0, tile->levelnumber,
                tile->colourschemechange);
  }
}

// Loads the preview scene on the headless backend for one frame and paints what it drew.
bool PaintPreview(const std::string& levelstring, const std::string& file) {
  constexpr int kWidth = 1280, kHeight = 720;
  auto platform = std::make_unique<engine::HeadlessPlatform>(
      engine::HeadlessOptions{.screenWidth = kWidth, .screenHeight = kHeight});
  engine::HeadlessPlatform* headless = platform.get();
  engine::Engine engine(std::move(platform));
  headless->renderer().SetScreenSize(kWidth, kHeight);
  RegisterLevelPreviewScene(engine.world(), levelstring);
  engine.world().LoadScene(kLevelPreviewSceneName);
  engine.StepFrames(2, 1.f / 60.f);
  std::string error;
  if (!level_dump::WriteDrawListPng(headless->renderer().lastFrame(), kWidth, kHeight, file, &error)) {
    std::fprintf(stderr, "level_dump: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    PrintUsage(stderr);
    return 2;
  }
  std::string label;  // names the level in the refusal; a bare string needs no name
  if (options->level) {
    std::optional<std::string> levelstring = LevelStringOf(*options->level, options->resourcesDir);
    if (!levelstring) return 1;
    options->levelstring = *levelstring;
    label = "level " + std::to_string(*options->level);
  }

  engine::World world;
  world.AddService(std::make_unique<engine::Physics2D>(engine::Physics2DSettings{.layers = {kFloorLayerName}}));
  RegisterFloorTemplate(world, PlaceholderFloorContent());
  engine::Ref<GameWorld> gameWorld = world.CreateNode("World")->AddComponent<GameWorld>();

  engine::Log::SetEcho(false);  // the refusal is printed below, once, without the log's prefix
  auto refused = LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, *options->levelstring, label);
  engine::Log::SetEcho(true);
  if (refused) {
    std::fprintf(stderr, "level_dump: %s\n", DescribeLevelStringError(*refused, label).c_str());
    return 1;
  }
  PrintTiles(*gameWorld);
  if (!options->png.empty() && !PaintPreview(*options->levelstring, options->png)) return 1;
  return 0;
}
