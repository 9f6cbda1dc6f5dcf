// pivot in the browser: the page's entry point. It reads the page's query (?level=N&autoplay=1,
// the same choices as the desktop's command line: level, autoplay, menu), opens the canvas and
// starts the application at the home screen, or straight in that level; then the page's
// animation frames drive the engine, one Step per frame with the real time since the last one.
// The player's folders (progress and options) are kept in the browser's storage (IndexedDB): the
// game starts once they are loaded from it, and each save of the preferences writes them back.
// After each frame the page's Module.pivotPlay tells how the level goes (its state, song position,
// whether the game is paused, and the page time when the next tile's tap is due), and
// Module.pivotOnPlay, when the page sets it, is called with it: the browser test taps from it.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/CommandLine.h"
#include "game/audio/Conductor.h"
#include "game/base/UserData.h"
#include "game/play/AutoPlayer.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/PauseDialog.h"

namespace {

// The query's pairs as command line arguments: "?level=3&autoplay=1" is "--level 3 --autoplay".
// A flag's value "0" leaves it out; any other value turns it on.
std::vector<std::string> ArgumentsOf(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> arguments;
  while (!query.empty()) {
    const size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    const std::string name(pair.substr(0, equals));
    const std::string value(equals == std::string_view::npos ? "1" : pair.substr(equals + 1));
    if (name == "autoplay") {
      if (value != "0") arguments.push_back("--autoplay");
    } else {
      arguments.push_back("--" + name);
      arguments.push_back(value);
    }
  }
  return arguments;
}

// Where the player's data and options live in the page's file system; both are mounted over the
// browser's storage.
constexpr const char* kDataDir = "/home/web_user/pivot/data";
constexpr const char* kConfigDir = "/home/web_user/pivot/config";

struct Page {
  pivot::CommandLineOptions options;
  std::unique_ptr<engine::Engine> engine;
  engine::WebPlatform* platform = nullptr;  // owned by the engine
  double lastFrameMs = 0;
  long frames = 0;
};

Page& ThePage() {
  static Page page;
  return page;
}

// Mounts the player's folders over the browser's storage and starts loading what it holds; the
// page's Module.pivotStorage becomes "loaded" (or "failed", with the reason logged) when it is done.
EM_JS(void, pivot_load_player_folders, (const char* dataDir, const char* configDir), {
  Module.pivotStorage = "loading";
  [ UTF8ToString(dataDir), UTF8ToString(configDir) ].forEach(function(folder) {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  });
  FS.syncfs(true, function(error) {
    if (error) {
      console.error("pivot: the saved progress could not be read from the browser's storage (" + error +
                    "); playing with a fresh one. Allow this site to store data to keep progress.");
      Module.pivotStorage = "failed";
    } else {
      Module.pivotStorage = "loaded";
    }
  });
});

EM_JS(int, pivot_player_folders_loaded, (), { return Module.pivotStorage == "loading" ? 0 : 1; });

// What the loaded progress holds, in one console line: how far the player got and the best of
// each level played so far.
void ReportLoadedProgress() {
  const pivot::UserData& user = pivot::UserData::GetInstance();
  std::string line = "pivot: saved progress loaded: furthest level " + std::to_string(user.MaxLevel());
  for (int level = 0; level < pivot::UserData::MAX_LEVEL; ++level) {
    const pivot::UserData::LevelBest best = user.BestOf(level);
    if (best.percent == 0 && !best.won) continue;
    line += ", level " + std::to_string(level) + " best " + std::to_string(best.percent) + "%";
    if (best.won) line += " won";
  }
  std::printf("%s\n", line.c_str());
}

// Opens the canvas and starts the application; false (with the reason logged) when the page
// cannot draw.
bool StartGame(Page& page) {
  std::string error;
  auto platform = engine::WebPlatform::Open({}, &error);
  if (!platform) {
    std::fprintf(stderr, "pivot: cannot draw on this page: %s\n", error.c_str());
    return false;
  }
  page.platform = platform.get();
  engine::EngineOptions engineOptions;
  // The packaged files sit in the page's file system, under /pivot.
  engineOptions.paths.resourcesDir = "/pivot/resources";
  engineOptions.paths.streamingAssetsDir = "/pivot/streaming_assets";
  engineOptions.paths.dataDir = kDataDir;
  engineOptions.paths.configDir = kConfigDir;
  engineOptions.fileRequests = engine::FileRequestMode::Asynchronous;

  page.engine = std::make_unique<engine::Engine>(std::move(platform), engineOptions);
  pivot::ApplicationOptions app;
  app.play.autoplay = page.options.play.autoplay;
  app.play.tapTimes = page.options.play.tapTimes;
  app.play.packagedArt = true;  // the painted sprites of each level's world
  app.startLevel = page.options.play.level;
  app.openMenu = page.options.menu;
  pivot::StartApplication(page.engine->world(), std::move(app));
  ReportLoadedProgress();
  return true;
}

EM_JS(void, pivot_publish_play, (const char* state, double position, int paused, int countingIn, int nextTile,
                                 double nextTapAtMs), {
  Module.pivotPlay = {
    state: UTF8ToString(state), position: position, paused: paused != 0, countingIn: countingIn != 0,
    nextTile: nextTile, nextTapAtMs: nextTile >= 0 ? nextTapAtMs : null
  };
  if (Module.pivotOnPlay) Module.pivotOnPlay(Module.pivotPlay);
});

// The level's state after this frame, for the page (see the top of this file); nothing outside a level.
void PublishPlay(Page& page) {
  engine::World& world = page.engine->world();
  const engine::Ref<pivot::Game> game = world.FindObjectOfType<pivot::Game>();
  if (!game || !game->m_conductor || !game->StateManager()) return;
  const std::optional<pivot::StateId> state = game->StateManager()->CurrentStateId();
  const pivot::Conductor& clock = *game->m_conductor;
  const engine::Ref<pivot::PauseDialog> dialog = world.FindObjectOfType<pivot::PauseDialog>(true);
  const bool paused = dialog && dialog->gamePaused();
  int nextTile = -1;
  double nextTapAtMs = 0;
  const bool tapsCount = state == pivot::StateId(pivot::Game::State::Play) && game->CountDowned() && !paused &&
                         !clock.IsCountingIn() && !game->failed && !game->won;
  if (tapsCount) {
    if (const std::optional<float> ideal = pivot::AutoPlayer::NextIdealPosition(*game, clock.Position())) {
      nextTile = game->CurrentSeqID() + 1;
      nextTapAtMs = page.platform->PageTimeAtDsp(clock.DspAtPosition(*ideal));
    }
  }
  pivot_publish_play(state ? state->name().c_str() : "", clock.Position(), paused ? 1 : 0,
                     clock.IsCountingIn() ? 1 : 0, nextTile, nextTapAtMs);
}

void RunFrame() {
  Page& page = ThePage();
  if (!page.engine) {
    // Until the saved progress is loaded, nothing starts: the game must not begin with (and then
    // save over it) a fresh one.
    if (!pivot_player_folders_loaded()) return;
    if (!StartGame(page)) {
      emscripten_cancel_main_loop();
      return;
    }
  }
  const double now = emscripten_get_now();
  // A long stall (a hidden tab, a debugger) must not turn into one huge step.
  const float dt = page.frames == 0 ? 1.f / 60.f : static_cast<float>(std::min((now - page.lastFrameMs) / 1000.0, 0.1));
  page.lastFrameMs = now;
  page.engine->Step(dt);
  PublishPlay(page);
  if (++page.frames == 1) std::printf("pivot: first frame drawn at %.0f ms\n", now);
  if (page.engine->quitRequested()) {
    emscripten_cancel_main_loop();
    page.engine.reset();
    std::printf("pivot: the game has ended; reload the page to play again\n");
  }
}

}  // namespace

int main() {
  const char* query = emscripten_run_script_string("window.location.search");
  const pivot::CommandLine line = pivot::CommandLine::Parse(ArgumentsOf(query ? query : ""));
  if (line.outcome() != pivot::CommandLine::Outcome::Run) {
    std::fprintf(stderr, "pivot: the page address is not understood: %s", line.ErrorReport().c_str());
    return 1;
  }
  ThePage().options = line.options();
  pivot_load_player_folders(kDataDir, kConfigDir);
  emscripten_set_main_loop(RunFrame, 0, false);  // on requestAnimationFrame
  return 0;
}
