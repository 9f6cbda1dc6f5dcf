/*
 * Plays one level to its end without a window or sound and reports how it went. PlayHeadless
 * checks the options, gives the run a scratch folder, chooses where the level comes from
 * (packaged, written from a string, or staged from an own level), then starts an Engine on the
 * headless platform and steps it by a fixed time until the game is won, failed or out of frames.
 * The folders must be settled before the Engine is built, and the user data and timing before the
 * scene loads. Errors go to standard error; a result exists only when an attempt ended.
 */
#include "game/app/CommandLinePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "game/app/OwnLevelStage.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/AttemptResult.h"
#include "game/base/GameWorld.h"
#include "game/base/TimingSettings.h"
#include "game/base/UserData.h"
#include "game/level/LevelStringCheck.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/MainGameScene.h"

namespace pivot {
namespace {

namespace fs = std::filesystem;


// A temporary folder that is removed again when the run ends.
class ScratchFolder {
 public:
  // These are the throwing forms of the filesystem calls, so a folder that cannot be made ends the
  // run here with an exception.
  ScratchFolder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("pivot-play-" + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error code form keeps remove_all from throwing out of a destructor, which would end the
    // program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Level 0 of a resources folder of its own: the string at the tempo, and an empty song file so
// the music load goes through the usual path.
bool WriteStringLevel(const CommandLinePlayOptions& options, const fs::path& resources, const fs::path& streaming,
                      std::string* error) {
  // The names must agree: "clips/command_line" here is the clip file written below, and its
  // clipname "command_line" is the name of the song file under bgm.
  std::string level =
      R"({"type": "LevelDataMaster", "level": 0, "clipName": "clips/command_line", "isReview": false})";
  // The level string was checked to be UTF-8 (FindUsageError), which is all the JSON writer needs.
  const nlohmann::json clipAsset = {{"type", "ClipData"},
                                    {"clipname", "command_line"},
                                    {"caption", "Command line"},
                                    {"bpm", options.bpm},
                                    {"multiplier", 1},
                                    {"levelData", *options.levelString}};
  // The JSON writer escapes quotes and backslashes in the level string, which pasting it into a
  // text like the one above would not do.
  const std::string clip = clipAsset.dump();
  // Folders come before the files in them, and the && chain stops at the first step that fails.
  return engine::Files::CreateFolders(resources / "levels", error) &&
         engine::Files::CreateFolders(resources / "clips", error) &&
         engine::Files::CreateFolders(streaming / "bgm", error) &&
         engine::Files::WriteAllText(resources / "levels" / "0.json", level, error) &&
         engine::Files::WriteAllText(resources / "clips" / "command_line.json", clip, error) &&
         engine::Files::WriteAllText(streaming / "bgm" / "command_line.mp3", "", error);
}

}  // namespace

std::optional<std::string> FindLevelNumberError(int level) {
  if (level >= 0 && level < UserData::MAX_LEVEL) return std::nullopt;
  return "--level takes a level number from 0 to " + std::to_string(UserData::MAX_LEVEL - 1) + "; there is no level " +
         std::to_string(level);
}

// Returns the first problem found, or none. CommandLine::Check and PlayHeadless both call it, so
// options that did not come from the command line are held to the same rules.
std::optional<std::string> FindUsageError(const CommandLinePlayOptions& options) {
  if (options.fps < CommandLinePlayOptions::kMinFps || options.fps > CommandLinePlayOptions::kMaxFps)
    return "--fps takes a whole number of updates per second from " + std::to_string(CommandLinePlayOptions::kMinFps) +
           " to " + std::to_string(CommandLinePlayOptions::kMaxFps) + ", not " + std::to_string(options.fps);
  if (TimingSettings::CheckOffsetMs(options.inputOffsetMs))
    return "--input-offset takes a whole number of milliseconds from -" + std::to_string(TimingSettings::kMaxOffsetMs) +
           " to " + std::to_string(TimingSettings::kMaxOffsetMs) + ", not " + std::to_string(options.inputOffsetMs);
  if (options.level && options.levelString) return "give either --level or --string, not both";
  if (!options.levelFile.empty()) {
    if (options.level || options.levelString) return "give one of --level, --string and --level-file, not several";
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined is reported as missing.
    if (!std::filesystem::exists(options.levelFile, ec))
      return "--level-file: there is no " + options.levelFile.string() +
             "; give an own level's folder or its level.json (pivot --make-level SONG.mp3 makes one)";
    // An own level has neither a number nor a string to check; OwnLevelStage::Prepare judges its
    // contents later.
    return std::nullopt;
  }
  // With no level given at all, level 0 is meant, the same default PlayHeadless uses.
  if (!options.levelString) return FindLevelNumberError(options.level.value_or(0));
  if (options.bpm <= 0) return "--string needs --bpm B, a tempo of at least 1 beat per minute";
  if (auto problem = LevelStringCheck::Check(*options.levelString)) return "--string: " + problem->reason;
  return std::nullopt;
}

double LongestPlaySeconds(int tiles, float crotchetSeconds) {
  // Taps count from the fourth beat, the miss rule from the sixth; after that each tile must be
  // reached within two beats at the tile's speed, and the slowest speed ('S') is a quarter.
  constexpr double kCountInBeats = 6;
  constexpr double kSlowestSpeed = 0.25;
  // Two beats at a quarter of the speed last 2 / 0.25 = 8 beats of the song.
  constexpr double kBeatsPerTile = 2 / kSlowestSpeed;
  constexpr double kMarginBeats = 2 * kBeatsPerTile;
  constexpr double kMarginSeconds = 10;
  // Ten tiles at 0.5 s a beat: 6 + 8 * 10 + 16 = 102 beats, so 51 s, and 61 s with the margin. A
  // count of 0 is treated as one tile.
  const double beats = kCountInBeats + kBeatsPerTile * std::max(tiles, 1) + kMarginBeats;
  return beats * crotchetSeconds + kMarginSeconds;
}

int RunCommandLinePlay(const CommandLinePlayOptions& options) {
  const HeadlessPlayOutcome outcome = PlayHeadless(options);
  // Without a result there is nothing to print here, as PlayHeadless has already said why on
  // standard error.
  if (outcome.result) std::printf("%s\n", outcome.result->Line().c_str());
  return outcome.status;
}

HeadlessPlayOutcome PlayHeadless(const CommandLinePlayOptions& options) {
  HeadlessPlayOutcome outcome;
  if (auto usage = FindUsageError(options)) {
    std::fprintf(stderr, "pivot: %s\n", usage->c_str());
    outcome.status = kExitError;
    return outcome;
  }
  // Declared before the engine, so it is destroyed after it and the folder stays until the engine
  // is gone.
  ScratchFolder scratch;
  engine::EngineOptions engineOptions;
  // Data and config both lie in the scratch folder, which keeps the player's own saves from being
  // read or changed.
  engineOptions.paths.dataDir = scratch.path() / "data";
  engineOptions.paths.configDir = scratch.path() / "config";
  engineOptions.paths.resourcesDir = options.resourcesDir;
  engineOptions.paths.streamingAssetsDir = options.streamingAssetsDir;
  engineOptions.randomSeed = 1;
  int level = options.level.value_or(0);
  if (options.levelString) {
    engineOptions.paths.resourcesDir = scratch.path() / "resources";
    engineOptions.paths.streamingAssetsDir = scratch.path() / "streaming";
    std::string error;
    if (!WriteStringLevel(options, engineOptions.paths.resourcesDir, engineOptions.paths.streamingAssetsDir, &error)) {
      std::fprintf(stderr, "pivot: cannot prepare the level: %s\n", error.c_str());
      return outcome;
    }
    level = 0;
  }
  if (!options.levelFile.empty()) {
    // Staging needs the packaged folders before there is an Engine to ask, so they are worked out
    // here from the same two options.
    const engine::Paths packaged(engine::PathOptions{{}, {}, options.resourcesDir, options.streamingAssetsDir});
    std::string error;
    auto staged = OwnLevelStage::Prepare(options.levelFile, scratch.path() / "own_level", packaged.resourcesDir(),
                                         packaged.streamingAssetsDir(), &error);
    if (!staged) {
      std::fprintf(stderr, "pivot: %s\n", error.c_str());
      return outcome;
    }
    // The engine must read from the staged folders, and the level number is the one the stage gave
    // it, not the one from the options.
    engineOptions.paths.resourcesDir = staged->resourcesDir;
    engineOptions.paths.streamingAssetsDir = staged->streamingAssetsDir;
    level = staged->level;
  }

  // The plug-in stays silent here: there is no audio device, and the clock runs on the DSP clock
  // of the headless backend.
  MusicPlugin::Install(MusicPluginApi::Silent());
  engine::HeadlessOptions headless;
  headless.recordFrames = false;  // nobody looks at the frames: only the outcome counts
  engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(headless), engineOptions);
  UserData::LoadUserData();
  // Set after the load, so that loaded data cannot replace the chosen level, and before the scene,
  // which plays the current level.
  UserData::GetInstance().SetCurrentLevel(level);
  if (options.inputOffsetMs != 0) {
    TimingSettings timing = TimingSettings::ForRunningEngine();
    timing.SetInputOffsetMs(options.inputOffsetMs);  // checked above
    // Goes into this run's own prefs before the scene loads; the offset stored for the player's
    // device is not touched.
    timing.Save(engine.prefs());
  }
  MainGameOptions sceneOptions;
  sceneOptions.autoplay = options.autoplay;
  sceneOptions.tapTimes = options.tapTimes;
  RegisterMainGameScene(engine.world(), PlaceholderMainGameContent(), sceneOptions);
  engine.world().LoadScene(Game::kSceneName);

  const float dt = 1.f / static_cast<float>(options.fps);
  // Setting the level up (loading its song) takes a few frames; then the level itself may take
  // as long as its length allows.
  constexpr std::int64_t kSetupFrames = 600;
  // The limit for setting up only. It is replaced when play begins, and the loop reads it anew on
  // each pass.
  std::int64_t lastFrame = kSetupFrames;
  double longestSeconds = 0;
  bool playing = false;
  engine::Ref<Game> game;
  for (std::int64_t frame = 0; frame < lastFrame; ++frame) {
    engine.Step(dt);
    // The Game is looked up after each step until the scene has brought it in.
    if (!game) game = engine.world().FindObjectOfType<Game>();
    if (!game) continue;
    if (game->cannotPlay()) {
      std::fprintf(stderr, "pivot: level %d cannot be played (see the log above)\n", level);
      return outcome;
    }
    auto state = game->StateManager()->CurrentStateId();
    // Done once, on the first frame seen in Play, when the tile count and the beat length are
    // there to be read.
    if (!playing && state == StateId(Game::State::Play)) {
      playing = true;
      const Conductor& clock = *game->m_conductor;
      longestSeconds = LongestPlaySeconds(game->World()->Count(), clock.Crotchet());
      // The song position runs `multiplier` times as fast as the DSP clock.
      const double frames = longestSeconds / clock.SongData()->multiplier / dt;
      // 61 s at multiplier 2 and 60 updates a second are about 61 / 2 * 60 = 1830 frames; if play
      // begins in frame 4, the loop ends before frame 1835. The cap of 1e15 keeps a huge or
      // infinite quotient within what the cast can hold.
      lastFrame = frame + 1 + static_cast<std::int64_t>(std::min(std::ceil(frames), 1e15));
    }
    const bool won = state == StateId(Game::State::Won);
    const bool failed = state == StateId(Game::State::Failed);
    if (!won && !failed) continue;
    AttemptResult result = game->attemptResult;
    result.won = won;
    // The sequence id counts from 0: standing on tile 19 of 20 means that 20 tiles were reached.
    result.tilesReached = game->CurrentSeqID() + 1;
    result.tilesTotal = game->World()->Count();
    result.songTime = game->m_conductor->Position();  // at the end of the frame that ended it
    result.offsets = game->tapOffsets;
    outcome.result = result;
    outcome.status = won ? kExitWon : kExitFailed;
    return outcome;
  }
  // Tells which limit ran out: the 600 frames for setting up, or the time worked out from the
  // level's length.
  if (!playing) {
    std::fprintf(stderr, "pivot: level %d did not start within %lld frames of setting up (see the log above)\n",
                 level, static_cast<long long>(kSetupFrames));
  } else {
    std::fprintf(stderr,
                 "pivot: level %d did not end within %.0f s of song time, longer than its tiles can last; "
                 "the game stopped judging it (see the log above)\n",
                 level, longestSeconds);
  }
  return outcome;
}

}  // namespace pivot
