// level_maker: turns a level source into the level's two data assets.
//
//   level_maker LEVEL.level RESOURCES_DIR
//
// writes RESOURCES_DIR/levels/<level>.json (LevelDataMaster) and RESOURCES_DIR/clips/<clipname>.json
// (ClipData). The level string is laid out and timed first: a source that does not parse, or a
// path the dots cannot travel, stops with a message naming the file and the line or the tile.

#include <iostream>

#include "tools/content/LevelSource.h"
#include "tools/content/SoundEffects.h"
#include "tools/content/TapTimeline.h"

int main(int argc, char** argv) {
  using namespace pivot::content;
  if (argc != 3) {
    std::cerr << "usage: level_maker LEVEL.level RESOURCES_DIR\n";
    return 2;
  }
  std::string error;
  auto source = ReadLevelSource(argv[1], &error);
  if (!source) {
    std::cerr << "level_maker: " << error << "\n";
    return 1;
  }
  const TapTimeline timeline = ComputeTapTimeline(source->levelstring, source->bpm);
  if (!timeline.ok()) {
    const int line = timeline.errorPosition ? source->LineOfCharacter(*timeline.errorPosition) : 0;
    std::cerr << "level_maker: " << argv[1] << (line > 0 ? ":" + std::to_string(line) : std::string())
              << ": the path cannot be played: " << *timeline.error << "\n";
    return 1;
  }
  const std::filesystem::path resources = argv[2];
  auto write = [&](const std::filesystem::path& file, const nlohmann::json& json) {
    const std::string text = json.dump(2) + "\n";
    return WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()), &error);
  };
  if (!write(resources / "levels" / (std::to_string(source->level) + ".json"), source->LevelDataMasterJson()) ||
      !write(resources / (source->ClipResourcePath() + ".json"), source->ClipDataJson())) {
    std::cerr << "level_maker: " << error << "\n";
    return 1;
  }
  return 0;
}
