// pivot in the browser: the page's entry point. It reads the page's query (?level=N&autoplay=1,
// the same choices as the desktop's command line: level, autoplay, menu), opens the canvas and
// starts the application at the home screen, or straight in that level; then the page's
// animation frames drive the engine, one Step per frame with the real time since the last one.
// The player's folders (progress and options) are kept in the browser's storage (IndexedDB): the
// game starts once they are loaded from it, and each save of the preferences writes them back.
// Then the page shows "Tap to start": browsers let a page make sound only after a gesture, so the
// first touch, click or key starts the page's audio, and then the game. The music plays through the
// page's own plug-in (WebMusicPlugin) in the same audio context as the engine's sound.
// The packaged files are served beside the page (pivot/, listed in pivot/manifest.json): before
// the game starts, the page fetches the resources and fonts the game reads at once, with a
// progress bar; each song and each song's spectrum recording is fetched when a level needs it.
// After each frame the page's Module.pivotPlay tells how the level goes (its state, song position,
// whether the game is paused, and the page time when the next tile's tap is due), and
// Module.pivotOnPlay, when the page sets it, is called with it: the browser test taps from it.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/FileManifest.h"
#include "engine/io/FileRequests.h"
#include "engine/io/Files.h"
#include "engine/io/LoadProgress.h"
#include "engine/platform/web/TapToStart.h"
#include "engine/platform/web/WebAudioOutput.h"
#include "engine/platform/web/WebMusicPlugin.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/CommandLine.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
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

// --- the loading phase: the packaged files the game reads at once, fetched before it starts -----

// The page's packaged files and what of them is fetched before the game starts: everything the
// game reads as soon as it needs it (levels, sprites, sounds, fonts). The songs
// (streaming_assets/) and the spectrum recordings of the background bars (resources/*.bytes,
// most of the resources' bytes) are fetched by the game itself, when a level needs one.
constexpr const char* kPackagedFolder = "/pivot/";
const std::vector<std::string> kFetchedBeforeStart = {"resources/", "fonts/"};

bool IsFetchedBeforeStart(const engine::FileManifest::File& file) {
  const bool spectrumRecording = file.path.starts_with("resources/") && file.path.ends_with(".bytes") &&
                                 file.path.find('/', std::string_view("resources/").size()) == std::string::npos;
  return !spectrumRecording;
}

// The progress bar of index.html: its width and its line under it.
EM_JS(void, pivot_show_loading, (double bytesDone, double totalBytes, int percent), {
  var bar = document.getElementById("loading");
  if (bar) bar.style.display = "block";
  var fill = document.getElementById("loading-fill");
  if (fill) fill.style.width = percent + "%";
  var status = document.getElementById("status");
  if (status) status.textContent = "Loading " + (bytesDone / 1048576).toFixed(1) + " of " +
                                   (totalBytes / 1048576).toFixed(1) + " MB";
});
EM_JS(void, pivot_hide_loading, (), {
  var bar = document.getElementById("loading");
  if (bar) bar.style.display = "none";
  var status = document.getElementById("status");
  if (status) status.textContent = "";
});
EM_JS(void, pivot_show_loading_failure, (const char* error), {
  var status = document.getElementById("status");
  if (status) status.textContent = "Pivot could not load its files: " + UTF8ToString(error) + ". Reload the page.";
});

class PackagedFilesLoad {
 public:
  enum class State { Loading, Done, Failed };

  PackagedFilesLoad() : manifestRequest_(requests_.Get(UrlOf("manifest.json"))) {}

  // One step per frame: hands over the finished fetches, asks for the files once the manifest is
  // in, and shows how far it has got.
  State Step() {
    if (state_ != State::Loading) return state_;
    requests_.DeliverCompleted();
    if (manifestRequest_) {
      if (!manifestRequest_->IsDone()) return state_;
      if (!RequestFilesOfManifest()) return Fail(error_);
      manifestRequest_.reset();
    }
    for (auto it = files_.begin(); it != files_.end();) {
      if (!it->second->IsDone()) {
        ++it;
        continue;
      }
      if (!it->second->succeeded()) return Fail(it->second->error());
      progress_.MarkDone(it->first);
      it = files_.erase(it);
    }
    pivot_show_loading(static_cast<double>(progress_.bytesDone()), static_cast<double>(progress_.totalBytes()),
                       progress_.percent());
    if (!progress_.finished()) return state_;
    pivot_hide_loading();
    std::printf("pivot: %zu packaged files (%llu bytes) loaded at %.0f ms\n", progress_.fileCount(),
                static_cast<unsigned long long>(progress_.bytesDone()), emscripten_get_now());
    return state_ = State::Done;
  }

 private:
  static std::string UrlOf(const std::string& served) {
    return engine::Files::PathToFileUrl(std::string(kPackagedFolder) + served);
  }

  bool RequestFilesOfManifest() {
    if (!manifestRequest_->succeeded()) {
      error_ = manifestRequest_->error();
      return false;
    }
    auto manifest = engine::FileManifest::Parse(manifestRequest_->text(), &error_);
    if (!manifest) return false;
    for (const auto& file : manifest->FilesUnder(kFetchedBeforeStart)) {
      if (!IsFetchedBeforeStart(file)) continue;
      progress_.Expect(file.path, file.size);
      files_.emplace(file.path, requests_.Get(UrlOf(file.path)));
    }
    return true;
  }

  State Fail(const std::string& error) {
    std::fprintf(stderr, "pivot: the packaged files could not be loaded: %s\n", error.c_str());
    pivot_show_loading_failure(error.c_str());
    return state_ = State::Failed;
  }

  engine::FileRequests requests_{engine::FileRequestMode::Asynchronous};
  std::shared_ptr<engine::FileRequest> manifestRequest_;
  std::map<std::string, std::shared_ptr<engine::FileRequest>> files_;
  engine::LoadProgress progress_;
  std::string error_;
  State state_ = State::Loading;
};

// --- the page -------------------------------------------------------------------------------

struct Page {
  pivot::CommandLineOptions options;
  std::unique_ptr<PackagedFilesLoad> load = std::make_unique<PackagedFilesLoad>();
  std::unique_ptr<engine::Engine> engine;
  engine::WebPlatform* platform = nullptr;  // owned by the engine
  double lastFrameMs = 0;
  long frames = 0;
};

// How often the console hears how the audio clock moved from frame to frame.
constexpr long kClockReportFrames = 1800;

// The music plug-in's entry points as the page has them: over Web Audio, linked in.
pivot::MusicPluginApi WebMusicPluginTable() {
  pivot::MusicPluginApi api;
#define FMODEX_ENTRY_POINT(name, ...) api.name = &engine::web_music::name;
#include "plugin/EntryPoints.def"
  return api;
}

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

// How the audio clock has moved from frame to frame since the page started, in one console line.
void ReportAudioClock(const Page& page) {
  if (page.platform && page.platform->audio())
    std::printf("pivot: %s\n", page.platform->audio()->clockSteps().Report().c_str());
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
  engine::TapToStart::ReportAudio();
  // After each attempt's result line, the audio clock's report.
  engine::Log::AddSink([](const engine::LogLine& line) {
    if (line.text.rfind("result=", 0) == 0) ReportAudioClock(ThePage());
  });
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

// How the audio clock has moved so far, for the page (Module.pivotAudioClock): the frames' steps,
// how many went backwards, their median and largest in ms.
EM_JS(void, pivot_publish_audio_clock, (int steps, int backwards, double medianStepMs, double maxStepMs), {
  Module.pivotAudioClock = { steps: steps, backwards: backwards, medianStepMs: medianStepMs, maxStepMs: maxStepMs };
});

void PublishAudioClock(const Page& page) {
  if (!page.platform || !page.platform->audio()) return;
  const engine::ClockStepStats& steps = page.platform->audio()->clockSteps();
  pivot_publish_audio_clock(static_cast<int>(steps.steps()), steps.backwards(), steps.medianStepMs(),
                            steps.maxStepMs());
}

void RunFrame() {
  Page& page = ThePage();
  if (!page.engine) {
    if (page.load) {
      const PackagedFilesLoad::State state = page.load->Step();
      if (state == PackagedFilesLoad::State::Failed) emscripten_cancel_main_loop();
      if (state != PackagedFilesLoad::State::Done) return;
      page.load.reset();
    }
    // Until the saved progress is loaded, nothing starts: the game must not begin with (and then
    // save over it) a fresh one.
    if (!pivot_player_folders_loaded()) return;
    engine::TapToStart::Show();
    if (!engine::TapToStart::Started()) return;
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
  // The median over every frame so far is worth computing only now and then.
  if (page.frames % 60 == 0) PublishAudioClock(page);
  if (++page.frames == 1) std::printf("pivot: first frame drawn at %.0f ms\n", now);
  engine::web_music::ReportPosition();
  if (page.frames % kClockReportFrames == 0) ReportAudioClock(page);
  if (page.engine->quitRequested()) {
    emscripten_cancel_main_loop();
    page.engine.reset();
    page.platform = nullptr;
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
  pivot::MusicPlugin::Install(WebMusicPluginTable());
  pivot_load_player_folders(kDataDir, kConfigDir);
  emscripten_set_main_loop(RunFrame, 0, false);  // on requestAnimationFrame
  return 0;
}
