// A player with a keyboard and no mouse, in the desktop backend's real window (Mesa's OpenGL under
// the virtual display the test command starts): from the home screen, the arrows and Enter open
// the level list, choose level 0 and play it, Space taps through it, and the level is won.
//
// Every key is an SDL key event pushed into the window's own event queue, read and stamped by
// the window as a real key would be. The taps go at the auto player's moments: a headless run of
// the same application with the auto player gives their song positions first, and in the window
// each tap is pushed on the game's own clock (the DSP clock through the level's conductor) in the
// frame nearest its moment, so a loaded machine shifts a tap by a frame at most, well inside the
// snap of a quarter turn. Frames are paced on the DSP clock too (the audio device runs in real
// time), so the count-in and the end animation take their real length.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "tests/game/GameTestEngine.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;
namespace keys = engine::keys;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 0;  // "First Steps" of the test resources: 5 tiles at 120 bpm

fs::path Resources() { return fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources"; }

void AddSongs(const fs::path& streaming) {
  for (const char* song : {"bgm11", "bgm12", "bgm13"}) {
    fs::create_directories(streaming / "bgm");
    std::ofstream(streaming / "bgm" / (std::string(song) + ".mp3"), std::ios::binary) << "mp3";
  }
}

// The song positions at which the auto player taps through the level, headless.
std::vector<float> AutoPlayerTapPositions() {
  gametest::GameTestEngine headless("keyboard_window_taps", Resources());
  AddSongs(headless.streamingDir());
  MusicPlugin::Install(MusicPluginApi::Silent());
  UserData::LoadUserData();
  ApplicationOptions options;
  options.startLevel = kLevel;
  options.play.autoplay = true;
  StartApplication(headless.world(), options);
  std::vector<float> positions;
  engine::Ref<Game> game;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    headless.Step(1, kDt);
    if (!game) game = headless.world().FindObjectOfType<Game>();
    if (!game || !game->m_conductor) continue;
    for (const engine::Press& press : headless.engine().input().presses())
      if (press.dspTime) positions.push_back(game->m_conductor->PositionAtDsp(*press.dspTime));
    if (game->won || game->failed) break;
  }
  EXPECT_TRUE(game && game->won) << "the auto player did not win the level headless";
  MusicPlugin::Reset();
  return positions;
}

class KeyboardPlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pivot::testing::HasDisplay()) << "no display; run the test under xvfb-run (the test command does)";
    taps_ = AutoPlayerTapPositions();
    ASSERT_EQ(taps_.size(), 4u) << "level 0 has five tiles: four taps";

    fs::copy(Resources(), folder_ / "resources", fs::copy_options::recursive);
    AddSongs(folder_ / "streaming");
    std::string error;
    window_ = pivot::testing::OpenHiddenWindow(360, 640, folder_.path(), &error);
    ASSERT_TRUE(window_.engine) << error;
    MusicPlugin::Install(MusicPluginApi::Silent());
    UserData::LoadUserData();
    StartApplication(window_.engine->world());
    nextFrameDsp_ = Dsp();
  }
  void TearDown() override {
    window_.engine.reset();
    MusicPlugin::Reset();
  }

  // The DSP clock right now (not the frame's snapshot).
  double Dsp() {
    auto* audio = dynamic_cast<engine::SdlAudioOutput*>(&window_.engine->audio());
    return audio ? audio->DspTimeNow() : window_.engine->audio().dspTime();
  }

  // One frame once the DSP clock has reached its slot (frames keep to the audio device's pace).
  // `beforeStep` runs once the wait is over, right before the frame reads the window's events.
  template <class BeforeStep>
  void Frame(BeforeStep beforeStep) {
    // The wait ends on the DSP clock; a clock that stands still for a second is a fault.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (Dsp() < nextFrameDsp_) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the DSP clock stands still";
      std::this_thread::yield();
    }
    nextFrameDsp_ += kDt;
    beforeStep();
    window_.engine->Step(kDt);
  }
  void Frame() {
    Frame([] {});
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // A key goes down and up, as the window's event queue gets it from the display.
  static void PushKey(engine::KeyCode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = key;
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
  }
  // A menu key, then a few frames for the screen to answer (a dialog's clip, a list opening).
  void MenuKey(engine::KeyCode key) {
    PushKey(key);
    Frames(20);
  }

  engine::Ref<Game> FindGame() { return window_.engine->world().FindObjectOfType<Game>(); }

  pivot::testing::ScratchFolder folder_{"pivot_keyboard_window"};
  pivot::testing::HiddenWindow window_;
  std::vector<float> taps_;
  double nextFrameDsp_ = 0;
};

TEST_F(KeyboardPlayWindow, TheArrowsEnterAndSpaceWinLevelZeroFromTheHomeScreen) {
  engine::LogCapture log;
  Frames(10);
  ASSERT_FALSE(FindGame()) << "the application starts at the home screen";

  // Home: New game, the level list (with its Play button to the right), Options.
  MenuKey(keys::kDown);    // focus on New game
  MenuKey(keys::kDown);    // ... on the level list
  MenuKey(keys::kReturn);  // the list opens on its chosen row
  for (int row = 0; row < 3; ++row) MenuKey(keys::kUp);  // up to the first row: level 0
  MenuKey(keys::kReturn);  // chosen, the list closes
  MenuKey(keys::kRight);   // focus on Play
  PushKey(keys::kReturn);  // into the level

  engine::Ref<Game> game;
  for (int frame = 0; frame < 120 && !game; ++frame) {
    Frame();
    game = FindGame();
  }
  ASSERT_TRUE(game) << "Enter on Play did not start the level";
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), kLevel);

  // The taps, each pushed (once the song clock runs, in the play state) in the frame whose moment lies nearest to it on the game's clock.
  size_t next = 0;
  for (int frame = 0; frame < 60 * 20 && !log.Contains(engine::LogLevel::Info, "result="); ++frame) {
    Frame([&] {
      const bool playing = game->StateManager()->CurrentStateId() == StateId(Game::State::Play);
      if (playing && game->m_conductor && next < taps_.size() &&
          game->m_conductor->PositionAtDsp(Dsp()) >= taps_[next] - kDt / 2) {
        PushKey(keys::kSpace);
        ++next;
      }
    });
  }
  EXPECT_EQ(next, taps_.size()) << "taps sent";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "result=won tiles=5/5")) << [&] {
    std::string lines;
    for (const std::string& line : log.Texts()) lines += line + "\n";
    return lines;
  }();
  EXPECT_TRUE(game->won);
}

}  // namespace
