// The play scene as a player gets it: the desktop backend's real window (Mesa's OpenGL under the
// virtual display scripts/test.sh starts), the real music plug-in loaded by name, and a click track
// made at test time as the level's song. The AutoPlayer taps through the same input the keyboard
// uses, and the level is played to the end.
//
// The window backend's DSP clock follows the audio device, which runs in real time, so the frames
// are paced to real time as Engine::Run paces them: each frame is stepped with dt = 1/60 s and the
// loop then waits for that frame's slot on the steady clock. Slow frames are not made up for; the
// game's clock never depends on the frame times, only the count-in and the end animation do.
//
// Both audio devices (the game's own and the plug-in's) use SDL's disk driver, each writing to a
// file of its own, so the test can hear what the plug-in played.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/GameWorld.h"
#include "game/base/UserData.h"
#include "game/play/AutoPlayer.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/IngameUI.h"
#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr auto kFrameSlot = std::chrono::microseconds(16'667);

// Level 0 of the test resources: "First Steps", RRU>U at 120 bpm, song "bgm11".
constexpr int kLevel = 0;
constexpr const char* kSongFile = "bgm/bgm11.mp3";
constexpr int kBpm = 120;
constexpr int kSongRate = 44100;
constexpr double kSongSeconds = 12;  // the count-in, five tiles and the end animation take about 6 s

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

fmodex::ClickTrack SongClickTrack() {
  fmodex::ClickTrack track;
  track.sampleRate = kSongRate;
  track.beatFrames = static_cast<std::size_t>(kSongRate * 60 / kBpm);
  track.frames = static_cast<std::size_t>(kSongRate * kSongSeconds);
  return track;
}

// Interleaved stereo floats, as SDL's disk driver writes them; what is there so far, with the
// silent frames cut out (before the song, and wherever the plug-in's ring ran dry on a loaded
// machine): what a listener heard of the song. The click track is never exactly silent.
std::vector<float> ReadHeard(const fs::path& file) {
  std::error_code missing;
  const auto bytes = fs::file_size(file, missing);
  if (missing) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(bytes / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  std::vector<float> heard;
  heard.reserve(samples.size());
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    if (samples[i] == 0.f && samples[i + 1] == 0.f) continue;
    heard.push_back(samples[i]);
    heard.push_back(samples[i + 1]);
  }
  return heard;
}

fs::path ScreenshotFile(const std::string& name) {
  fs::path dir(PIVOT_SCREENSHOT_DIR);
  fs::create_directories(dir);
  return dir / name;
}

class WindowPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run (scripts/test.sh does)";
    scratch_.emplace("pivot_window");
    folder_ = scratch_->path();
    fs::create_directories(folder_ / "streaming" / "bgm");
    WriteSong();

    // SDL's disk driver writes what each device plays to a file, named when the device opens:
    // one for the game's device ...
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ / "game_device.raw").c_str(), 1);
    engine::SdlPlatformOptions options;
    options.window.width = 360;
    options.window.height = 640;
    options.window.hidden = true;
    options.window.vsync = false;  // the loop paces the frames itself
    std::string error;
    auto platform = engine::SdlPlatform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    platform_ = platform.get();
    engine::EngineOptions engineOptions;
    engineOptions.paths = {folder_ / "data", folder_ / "config", fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources",
                           folder_ / "streaming"};
    engineOptions.randomSeed = 1;
    engine_ = std::make_unique<engine::Engine>(std::move(platform), engineOptions);

    // ... and one for the plug-in's, which it opens when the scene's audio bridge wakes up.
    setenv("SDL_DISKAUDIOFILE", pluginCapture().c_str(), 1);
    MusicPlugin::Reset();
    ASSERT_TRUE(MusicPlugin::Load()) << "libFMODEx.so was not found (build the FMODEx target)";

    UserData::LoadUserData();
    UserData::GetInstance().SetCurrentLevel(kLevel);
    MainGameOptions sceneOptions;
    sceneOptions.autoplay = true;
    RegisterMainGameScene(engine_->world(), PlaceholderMainGameContent(), sceneOptions);
    engine_->world().LoadScene(Game::kSceneName);
    nextSlot_ = std::chrono::steady_clock::now();
    StepPaced();
    game_ = engine_->world().FindObjectOfType<Game>();
    ASSERT_TRUE(game_);
  }

  void TearDown() override {
    engine_.reset();
    MusicPlugin::Reset();
    scratch_.reset();
  }

  void WriteSong() {
    std::string error;
    const auto mp3 = fmodex::encodeMp3(SongClickTrack().render(), kSongRate, 160, error);
    ASSERT_FALSE(mp3.empty()) << error;
    ASSERT_TRUE(fmodex::writeFile((folder_ / "streaming" / kSongFile).string(), mp3, error)) << error;
  }

  fs::path pluginCapture() const { return folder_ / "plugin_device.raw"; }

  // One frame, then a wait for the next frame's slot in real time.
  void StepPaced() {
    engine_->Step(kDt);
    nextSlot_ += kFrameSlot;
    std::this_thread::sleep_until(nextSlot_);
  }

  bool InState(Game::State s) const { return game_->StateManager()->CurrentStateId() == StateId(s); }

  // Steps until the state is reached or `limit` frames have passed; calls `eachFrame` after each.
  template <class EachFrame>
  void StepUntil(Game::State s, int limit, EachFrame eachFrame) {
    for (int frame = 0; frame < limit && !InState(s); ++frame) {
      StepPaced();
      eachFrame();
    }
  }
  void StepUntil(Game::State s, int limit) {
    StepUntil(s, limit, [] {});
  }

  std::optional<pivot::testing::ScratchFolder> scratch_;
  fs::path folder_;
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<Game> game_;
  std::chrono::steady_clock::time_point nextSlot_;
};

TEST_F(WindowPlay, TheAutoPlayerWinsTheLevelInTheWindowWithTheRealPlugin) {
  StepUntil(Game::State::Play, 120);
  ASSERT_TRUE(InState(Game::State::Play)) << "the level never started";
  ASSERT_FALSE(game_->cannotPlay());
  const int tiles = game_->World()->Count();
  ASSERT_EQ(tiles, 5);  // the start tile and R, R, U, U (the ">" is a modifier of the third)

  // Every tile in path order, one after the other; a screenshot while the dots are on the way.
  // The shot is taken 0.15 s of song after the landing on tile 2, with the moving dot most of the
  // way round to tile 3 (a quarter turn, 0.25 s), over the background; on a machine too loaded
  // for that frame to come in time, at the landing on tile 3.
  std::vector<int> reached{0};
  float landedOnTile2 = 0;
  bool playShot = false;
  StepUntil(Game::State::Won, 900, [&] {
    const int seq = game_->CurrentSeqID();
    const float position = game_->m_conductor->Position();
    if (seq != reached.back()) reached.push_back(seq);
    if (seq == 2 && landedOnTile2 == 0) landedOnTile2 = position;
    const bool due = (seq == 2 && position >= landedOnTile2 + 0.15f) || seq == 3;
    if (!playShot && due) playShot = platform_->SaveScreenshot(ScreenshotFile("play.png"));
  });
  ASSERT_TRUE(InState(Game::State::Won)) << "stopped at tile " << game_->CurrentSeqID() << " of " << tiles
                                         << (game_->failed ? " (failed)" : "");
  EXPECT_FALSE(game_->failed);
  EXPECT_TRUE(playShot);
  std::vector<int> everyTile;
  for (int seq = 0; seq < tiles; ++seq) everyTile.push_back(seq);
  EXPECT_EQ(reached, everyTile);
  for (int seq = 0; seq < tiles; ++seq) {
    auto* tile = dynamic_cast<FloorObject*>(game_->World()->GetObject(seq).get());
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->flashycolor) << "tile " << seq << " was never lit";
  }
  EXPECT_EQ(game_->Percent(), 100.f);
  EXPECT_EQ(engine_->world().FindObjectOfType<AutoPlayer>()->tapsMade(), tiles - 1);

  // The real plug-in played the song while the level ran.
  const MusicPluginApi& music = MusicPlugin::Api();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NEAR(music.GetDuration(), kSongSeconds * 1000, 30);
  EXPECT_GT(music.GetPosition(), 1000.0);

  // Flash, zoom-out, the level-complete panel, and the music paused (1.5 s of world time).
  for (int frame = 0; frame < 120; ++frame) StepPaced();
  EXPECT_TRUE(game_->ingameUIController->levelCompletedUI->node().activeInHierarchy());
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(platform_->SaveScreenshot(ScreenshotFile("won_panel.png")));

  // What the plug-in's device was given: the clicks, a beat (at its output rate) apart. The song's
  // first click may be cut short or away: the plug-in drops the part of the song that would have
  // played between the Play call and the buffer it reaches (up to two buffers), so the song runs
  // from the call as the game's beat clock does. The clicks are counted from the second one heard.
  const auto heard = ReadHeard(pluginCapture());
  const auto onsets = fmodex::findOnsets(heard, fmodex::onsetThreshold(SongClickTrack()), 1000);
  ASSERT_GE(onsets.size(), 8u) << "the plug-in's device heard " << onsets.size() << " clicks";
  const double beatFrames = engine_->audio().sampleRate() * 60.0 / kBpm;
  for (size_t i = 2; i < onsets.size(); ++i) EXPECT_NEAR(onsets[i] - onsets[i - 1], beatFrames, 2.0) << "click " << i;
}

}  // namespace
