// The play scene, tapped by the AutoPlayer, with the music plug-in silent.
//   PlayFrame    one frame in the middle of a level of 100, 1,000 and 10,000 tiles on the headless
//                backend: dots, camera, interface and tile lighting, with and without the headless
//                draw list (CPU time per frame). A frame's cost should not grow with the tiles that
//                do nothing in it: the 10,000-tile figure stays within twice the 100-tile one.
//   PlayFrameWindow  the same frame in an SDL window drawn with OpenGL (Mesa's llvmpipe under
//                Xvfb when there is no GPU; an error without a display):
//                  xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/bench/bench_play_bench
//   WholeLevel   a level of about three minutes played to the end at 60 frames a second, with and
//                without the draw lists (wall time per level; x_realtime = simulated seconds per
//                wall second)
// The levels are written into a temporary resources folder, as the packaged ones are laid out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/base/UserData.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/base/GameWorld.h"
#include "game/scenes/MainGameScene.h"

namespace {

using namespace pivot;
namespace fs = std::filesystem;

constexpr float kDt = 1.f / 60.f;
constexpr int kBpm = 120;

// A staircase of straight runs and turns both ways that never comes back to a cell it has been on:
// right 3, up 3, right 3, down 3, repeated up to `letters` tile letters.
std::string StaircaseLevel(int letters) {
  const std::string pattern = "RRRUUURRRDDD";
  std::string s;
  for (int i = 0; i < letters; ++i) s += pattern[static_cast<size_t>(i) % pattern.size()];
  return s;
}


// Level 0 with the given string at 120 bpm, its (empty) song file, and folders for the saved data.
class LevelFolder {
 public:
  explicit LevelFolder(const std::string& levelString) {
    std::string pattern = (fs::temp_directory_path() / "pivot_play_bench_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    fs::create_directories(resources() / "levels");
    fs::create_directories(resources() / "clips");
    fs::create_directories(streaming() / "bgm");
    std::ofstream(resources() / "levels" / "0.json")
        << R"({"type": "LevelDataMaster", "level": 0, "clipName": "clips/bench", "isReview": false})";
    std::ofstream(resources() / "clips" / "bench.json")
        << R"({"type": "ClipData", "clipname": "bench", "caption": "Bench", "bpm": )" << kBpm
        << R"(, "multiplier": 1, "levelData": ")" << levelString << R"("})";
    std::ofstream(streaming() / "bgm" / "bench.mp3");
  }
  ~LevelFolder() { fs::remove_all(path_); }
  LevelFolder(const LevelFolder&) = delete;
  LevelFolder& operator=(const LevelFolder&) = delete;

  fs::path resources() const { return path_ / "resources"; }
  fs::path streaming() const { return path_ / "streaming"; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The play scene at level 0 of a folder, on an engine of its own: headless, or in an SDL window.
class HeadlessPlay {
 public:
  // `drawLists`: whether the headless renderer records each frame's draw list, as tests need;
  // a run that only wants the outcome (command-line play, level checks) does without.
  HeadlessPlay(const LevelFolder& folder, bool drawLists) {
    engine::HeadlessOptions headless;
    headless.recordFrames = drawLists;
    auto platform = std::make_unique<engine::HeadlessPlatform>(headless);
    platform_ = platform.get();
    Open(folder, std::move(platform));
  }
  // In a window: `platform` comes from SdlPlatform::Open.
  HeadlessPlay(const LevelFolder& folder, std::unique_ptr<engine::SdlPlatform> platform) {
    window_ = platform.get();
    Open(folder, std::move(platform));
  }
  ~HeadlessPlay() {
    engine_.reset();
    MusicPlugin::Reset();
  }
  HeadlessPlay(const HeadlessPlay&) = delete;
  HeadlessPlay& operator=(const HeadlessPlay&) = delete;

  void Open(const LevelFolder& folder, std::unique_ptr<engine::Platform> platform) {
    MusicPlugin::Install(MusicPluginApi::Silent());
    engine::EngineOptions options;
    options.paths = {folder.path() / "data", folder.path() / "config", folder.resources(), folder.streaming()};
    options.randomSeed = 1;
    engine_ = std::make_unique<engine::Engine>(std::move(platform), options);
    UserData::LoadUserData();
    UserData::GetInstance().SetCurrentLevel(0);
    MainGameOptions scene;
    scene.autoplay = true;
    RegisterMainGameScene(engine_->world(), PlaceholderMainGameContent(), scene);
    engine_->world().LoadScene(Game::kSceneName);
    Step();
  }

  void Step() {
    engine_->Step(kDt);
    ++frames_;
    if (!game_) game_ = engine_->world().FindObjectOfType<Game>();
  }
  bool InState(Game::State s) const {
    return game_ && game_->StateManager()->CurrentStateId() == StateId(s);
  }
  bool Ended() const { return InState(Game::State::Won) || InState(Game::State::Failed) || !game_ || game_->cannotPlay(); }
  // Steps until the state is reached or `limit` frames have passed; whether it was reached.
  bool StepUntil(Game::State s, std::int64_t limit) {
    for (std::int64_t i = 0; i < limit && !InState(s); ++i) Step();
    return InState(s);
  }
  // A fresh attempt at the same level (the scene is loaded again).
  bool Restart() {
    game_->Restart();
    game_ = nullptr;
    Step();
    return StepUntil(Game::State::Play, 600);
  }

  Game& game() { return *game_; }
  engine::Engine& engine() { return *engine_; }
  // Sprites and trails in the last frame's draw list (headless with draw lists, or the window).
  std::size_t spritesDrawn() const {
    if (window_) return window_->renderer()->frame().drawList().commands.size();
    return platform_->renderer().lastFrame().commands.size();
  }
  int drawCalls() const { return window_ ? window_->renderer()->lastDrawCalls() : 0; }
  std::int64_t frames() const { return frames_; }

 private:
  engine::HeadlessPlatform* platform_ = nullptr;
  engine::SdlPlatform* window_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<Game> game_;
  std::int64_t frames_ = 0;
};

// The log's lines are not echoed while a benchmark runs (each attempt logs a few).
class QuietLog {
 public:
  QuietLog() { engine::Log::SetEcho(false); }
  ~QuietLog() { engine::Log::SetEcho(true); }
};

// Steps frames of a level that is being played, restarting it (outside the measured time) when
// it ends.
void MeasurePlayFrames(benchmark::State& state, HeadlessPlay& play) {
  if (!play.StepUntil(Game::State::Play, 600)) {
    state.SkipWithError("the level did not start");
    return;
  }
  for (int i = 0; i < 300; ++i) play.Step();  // five seconds in: the dots are on their way
  int restarts = 0;
  for (auto _ : state) {
    play.Step();
    if (play.InState(Game::State::Play)) continue;
    // The end of the level (or a miss): a fresh attempt, outside the measured time.
    state.PauseTiming();
    ++restarts;
    if (!play.Restart()) state.SkipWithError("the level did not start again");
    state.ResumeTiming();
  }
  state.counters["tiles"] = play.game().World()->Count();
  state.counters["sprites_drawn"] = static_cast<double>(play.spritesDrawn());
  state.counters["components"] = static_cast<double>(play.engine().world().liveComponentCount());
  state.counters["updating"] = static_cast<double>(play.engine().world().updatingCount());
  state.counters["awaiting_start"] = static_cast<double>(play.engine().world().awaitingStartCount());
  state.counters["restarts"] = restarts;
}

void BM_PlayFrame(benchmark::State& state) {
  QuietLog quiet;
  LevelFolder folder(StaircaseLevel(static_cast<int>(state.range(0))));
  HeadlessPlay play(folder, state.range(1) != 0);
  MeasurePlayFrames(state, play);
}
BENCHMARK(BM_PlayFrame)
    ->ArgNames({"tiles", "drawlists"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_PlayFrameWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run for the window figure");
    return;
  }
  QuietLog quiet;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::SdlPlatformOptions options;
  options.window.vsync = false;
  options.window.width = 540;
  options.window.height = 960;
  std::string error;
  auto platform = engine::SdlPlatform::Open(options, &error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  LevelFolder folder(StaircaseLevel(static_cast<int>(state.range(0))));
  HeadlessPlay play(folder, std::move(platform));
  MeasurePlayFrames(state, play);
  state.counters["draw_calls"] = play.drawCalls();
}
BENCHMARK(BM_PlayFrameWindow)->ArgName("tiles")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Tiles for a level of about `seconds` of song at 120 bpm: a straight tile takes a beat, and the
// turns of the staircase average out to a beat as well.
int TilesForSeconds(int seconds) { return seconds * kBpm / 60; }

void BM_WholeLevel(benchmark::State& state) {
  QuietLog quiet;
  LevelFolder folder(StaircaseLevel(TilesForSeconds(static_cast<int>(state.range(0)))));
  double simulated = 0, wall = 0, song = 0;
  std::int64_t frames = 0;
  int tiles = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    HeadlessPlay play(folder, state.range(1) != 0);
    const std::int64_t limit = static_cast<std::int64_t>(state.range(0) + 60) * 60;
    while (!play.Ended() && play.frames() < limit) play.Step();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!play.InState(Game::State::Won)) {
      state.SkipWithError("the AutoPlayer did not win the level");
      return;
    }
    frames = play.frames();
    simulated += static_cast<double>(play.frames()) * kDt;
    song = play.game().m_conductor->Position();
    tiles = play.game().World()->Count();
  }
  state.counters["tiles"] = tiles;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["song_s"] = song;
  state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_WholeLevel)->ArgNames({"seconds", "drawlists"})->Args({180, 0})->Args({180, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
