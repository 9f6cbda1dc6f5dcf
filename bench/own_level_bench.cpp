// How soon a player's own song can be played: in the desktop backend's real window with the
// packaged art and songs and the music plug-in, a 3-minute song (a generated drum track with
// chords, MP3) is dropped on My songs; the time runs from the drop to the first frame of its level
// (the play scene built, "first scene frame") and to the first frame of play (the song loaded by
// the plug-in and the count-in running, "first play frame"). Play is pressed in the frame after
// the level is listed, as a player's click would at the soonest. Each iteration removes the level
// made and goes home first (not timed).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/bench/bench_own_level_bench

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/OwnLevelLibrary.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeController.h"
#include "game/ui/MySongsScreen.h"
#include "tests/game/OwnSongTestSongs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pivot::Game;

constexpr float kDt = 1.f / 60.f;

void PushDrop(const fs::path& file) {
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  const std::string path = file.string();
  event.drop.file = static_cast<char*>(SDL_malloc(path.size() + 1));  // the window frees it
  std::memcpy(event.drop.file, path.c_str(), path.size() + 1);
  SDL_PushEvent(&event);
}

bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, int limit) {
  for (int frame = 0; frame < limit && !done(); ++frame) engine.Step(kDt);
  return done();
}

engine::Ref<pivot::MySongsScreen> Songs() {
  engine::Ref<pivot::GUIManager> gui = pivot::GUIManager::Instance();
  engine::Ref<pivot::HomeCanvas> home = gui ? gui->GetHomeScene().homeCanvas() : nullptr;
  return home ? home->mySongs : nullptr;
}

void BM_OwnSongDropToFirstPlayFrame_3Minutes(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path folder = fs::temp_directory_path() / ("pivot-own-level-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path song = folder / "Three Minutes.mp3";
  gametest::WriteTestSong(gametest::TestSong{128, 0.5, 180, gametest::Beat::KickAndHats}, song);

  engine::SdlPlatformOptions options;
  options.window.width = 540;
  options.window.height = 960;
  options.window.vsync = false;
  std::string error;
  auto platform = engine::SdlPlatform::Open(options, &error);
  if (!platform || !pivot::MusicPlugin::Load()) {
    state.SkipWithError(platform ? "the music plug-in (libFMODEx.so) cannot be loaded" : error.c_str());
    return;
  }
  const fs::path packaged(PIVOT_PACKAGED_DIR);
  engine::EngineOptions engineOptions;
  engineOptions.paths = {folder / "data", folder / "config", packaged / "resources", packaged / "streaming_assets"};
  {
    engine::Engine engine(std::move(platform), engineOptions);
    pivot::UserData::LoadUserData();
    pivot::ApplicationOptions app;
    app.play.packagedArt = true;
    app.play.autoplay = true;
    app.openMenu = "songs";
    app.ownLevels.makeInBackground = true;  // as the game's window makes them
    pivot::StartApplication(engine.world(), std::move(app));
    engine.StepFrames(5, kDt);
    auto game = [&] { return engine.world().FindObjectOfType<Game>(); };
    auto playing = [&] {
      engine::Ref<Game> g = game();
      return g && g->StateManager()->CurrentStateId() == pivot::StateId(Game::State::Play);
    };
    double sceneSeconds = 0, playSeconds = 0;
    for (auto _ : state) {
      const Clock::time_point dropped = Clock::now();
      PushDrop(song);
      if (!StepUntil(engine, [&] { return Songs() && !Songs()->entries().empty(); }, 1000000)) {
        state.SkipWithError("the level was not made");
        break;
      }
      Songs()->OnPlayClick(0);
      StepUntil(engine, [&] { return static_cast<bool>(game()); }, 600);
      const Clock::time_point scene = Clock::now();
      if (!StepUntil(engine, playing, 6000)) {
        state.SkipWithError("the level did not start");
        break;
      }
      const Clock::time_point play = Clock::now();
      sceneSeconds += std::chrono::duration<double>(scene - dropped).count();
      playSeconds += std::chrono::duration<double>(play - dropped).count();
      state.SetIterationTime(std::chrono::duration<double>(play - dropped).count());

      state.PauseTiming();
      game()->Quit();
      StepUntil(engine, [&] { return !game() && Songs() && Songs()->isOpen(); }, 600);
      std::string removeError;
      pivot::OwnLevelLibrary(engine.paths().dataDir()).Remove("three-minutes", &removeError);
      Songs()->Refresh();
      state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first scene frame s"] = n > 0 ? sceneSeconds / n : 0;
    state.counters["first play frame s"] = n > 0 ? playSeconds / n : 0;
  }
  pivot::MusicPlugin::Reset();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
BENCHMARK(BM_OwnSongDropToFirstPlayFrame_3Minutes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
