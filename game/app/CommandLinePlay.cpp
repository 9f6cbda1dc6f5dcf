#include "game/app/CommandLinePlay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/UserData.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/play/GameWorld.h"
#include "game/scenes/MainGameScene.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;


// A temporary folder that is removed again when the run ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("pivot-play-" + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Level 0 of a resources folder of its own: the string at the tempo, and an empty song file so
// the music load goes through the usual path.
bool WriteStringLevel(const CommandLinePlayOptions& options, const fs::path& resources, const fs::path& streaming,
                      std::string* error) {
  std::string level =
      R"({"type": "LevelDataMaster", "level": 0, "clipName": "clips/command_line", "isReview": false})";
  std::string clip = "{\"type\": \"ClipData\", \"clipname\": \"command_line\", \"caption\": \"Command line\", \"bpm\": " +
                     std::to_string(options.bpm) + ", \"multiplier\": 1, \"levelData\": " +
                     JsonString(*options.levelString) + "}";
  return engine::Files::CreateFolders(resources / "levels", error) &&
         engine::Files::CreateFolders(resources / "clips", error) &&
         engine::Files::CreateFolders(streaming / "bgm", error) &&
         engine::Files::WriteAllText(resources / "levels" / "0.json", level, error) &&
         engine::Files::WriteAllText(resources / "clips" / "command_line.json", clip, error) &&
         engine::Files::WriteAllText(streaming / "bgm" / "command_line.mp3", "", error);
}

std::string Seconds(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

}  // namespace

std::optional<std::vector<float>> ReadTapTimes(const fs::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read the taps file " + file.string();
    return std::nullopt;
  }
  std::vector<float> taps;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream parse(line.substr(first));
    float seconds;
    std::string rest;
    if (!(parse >> seconds) || (parse >> rest)) {
      *error = file.string() + " line " + std::to_string(number) + ": '" + line +
               "' is not a song position in seconds (one number a line)";
      return std::nullopt;
    }
    taps.push_back(seconds);
  }
  return taps;
}

int RunCommandLinePlay(const CommandLinePlayOptions& options) {
  ScratchFolder scratch;
  engine::EngineOptions engineOptions;
  engineOptions.paths.dataDir = scratch.path() / "data";
  engineOptions.paths.configDir = scratch.path() / "config";
  engineOptions.paths.resourcesDir = options.resourcesDir;
  engineOptions.paths.streamingAssetsDir = options.streamingAssetsDir;
  engineOptions.randomSeed = 1;
  int level = options.level.value_or(0);
  if (options.levelString) {
    if (options.bpm <= 0) {
      std::fprintf(stderr, "pivot: --bpm must be a positive tempo in beats per minute\n");
      return 1;
    }
    engineOptions.paths.resourcesDir = scratch.path() / "resources";
    engineOptions.paths.streamingAssetsDir = scratch.path() / "streaming";
    std::string error;
    if (!WriteStringLevel(options, engineOptions.paths.resourcesDir, engineOptions.paths.streamingAssetsDir, &error)) {
      std::fprintf(stderr, "pivot: cannot prepare the level: %s\n", error.c_str());
      return 1;
    }
    level = 0;
  }

  // The plug-in stays silent here: there is no audio device, and the clock runs on the DSP clock
  // of the headless backend.
  MusicPlugin::Install(MusicPluginApi::Silent());
  engine::HeadlessOptions headless;
  headless.recordFrames = false;  // nobody looks at the frames: only the outcome counts
  engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(headless), engineOptions);
  UserData::LoadUserData();
  UserData::GetInstance().SetCurrentLevel(level);
  MainGameOptions sceneOptions;
  sceneOptions.autoplay = options.autoplay;
  sceneOptions.tapTimes = options.tapTimes;
  RegisterMainGameScene(engine.world(), PlaceholderMainGameContent(), sceneOptions);
  engine.world().LoadScene(Game::kSceneName);

  const float dt = 1.f / 60.f;
  const auto limitFrames = static_cast<std::int64_t>(options.timeLimitSeconds / dt) + 600;
  engine::Ref<Game> game;
  for (std::int64_t frame = 0; frame < limitFrames; ++frame) {
    engine.Step(dt);
    if (!game) game = engine.world().FindObjectOfType<Game>();
    if (!game) continue;
    if (game->cannotPlay()) {
      std::fprintf(stderr, "pivot: level %d cannot be played (see the log above)\n", level);
      return 1;
    }
    auto state = game->StateManager()->CurrentStateId();
    const bool won = state == StateId(Game::State::Won);
    const bool failed = state == StateId(Game::State::Failed);
    if (!won && !failed) continue;
    std::printf("result=%s tiles=%d/%d time=%s\n", won ? "won" : "failed", game->CurrentSeqID() + 1,
                game->World()->Count(), Seconds(game->m_conductor->Position()).c_str());
    return won ? 0 : 3;
  }
  std::fprintf(stderr, "pivot: the level did not end within %.0f s of song time\n", options.timeLimitSeconds);
  return 1;
}

}  // namespace pivot
