// An own level in the desktop backend's real window (Mesa's OpenGL under the virtual display the
// test command starts), with the packaged art: a song the test makes is dropped on the window as
// the display would drop a file (an SDL drop event in the window's own queue), My songs makes the
// level, its Play plays it with the auto player, a picture of it in play is saved
// (own_level_play.png in the screenshots folder), and the attempt ends won ("result=won" in the
// log) and back in My songs.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/EnumKey.h"
#include "game/app/SceneManager.h"
#include "game/app/StateMachine.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MySongsScreen.h"
#include "tests/game/OwnSongTestSongs.h"
#include "tests/scenes/PackagedWindow.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;

class OwnLevelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    pivot::testing::OpenPackagedWindow(folder_.path(), 540, 960, platform_, engine_);
    if (HasFatalFailure()) return;
    UserData::LoadUserData();
    ApplicationOptions app;
    app.play.packagedArt = true;
    app.play.autoplay = true;
    app.openMenu = "songs";
    app.ownLevels.makeInBackground = true;  // as the game's window makes them
    StartApplication(engine_->world(), std::move(app));
  }
  void TearDown() override {
    engine_.reset();
    MusicPlugin::Reset();
  }

  void Frames(int count) { engine_->StepFrames(count, kDt); }
  int FramesUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    while (!done() && frames++ < limit) engine_->Step(kDt);
    return frames;
  }
  static void PushDrop(const fs::path& file) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    const std::string path = file.string();
    event.drop.file = static_cast<char*>(SDL_malloc(path.size() + 1));  // the window frees it
    std::memcpy(event.drop.file, path.c_str(), path.size() + 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  engine::Ref<Game> PlayGame() { return engine_->world().FindObjectOfType<Game>(); }
  bool GameIn(Game::State s) {
    engine::Ref<Game> game = PlayGame();
    return game && game->StateManager()->CurrentStateId() == StateId(s);
  }

  pivot::testing::ScratchFolder folder_{"pivot_own_level_window"};
  const fs::path shots_{PIVOT_SCREENSHOT_DIR};
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

TEST_F(OwnLevelWindow, ADroppedSongIsMadePlayedWithTheAutoPlayerAndWon) {
  engine::LogCapture log;
  const fs::path song = folder_.path() / "Window Song.mp3";
  gametest::WriteTestSong(gametest::TestSong{120, 0.25, 22, gametest::Beat::Clicks}, song);
  Frames(5);
  engine::Ref<HomeCanvas> home = engine_->world().FindObjectOfType<HomeCanvas>();
  ASSERT_TRUE(home && home->mySongs && home->mySongs->isOpen()) << "--menu songs opens My songs";

  PushDrop(song);
  // The song is analysed beside the frames: they go on until the level is listed.
  FramesUntil([&] { return !home->mySongs->entries().empty(); }, 200000);
  ASSERT_EQ(home->mySongs->entries().size(), 1u) << home->mySongs->lbStatus->text();

  const std::string id = home->mySongs->entries()[0].id;
  home->mySongs->OnPlayClick(0);
  FramesUntil([&] { return GameIn(Game::State::Play); }, 600);
  ASSERT_TRUE(GameIn(Game::State::Play));
  EXPECT_EQ(PlayGame()->ingameUIController->lbLevelName->text(), "Window Song");
  // The song plays on the audio device's clock: frames go until it has run a third of the way.
  FramesUntil([&] { return PlayGame()->Percent() >= 30; }, 200000);
  fs::create_directories(shots_);
  const fs::path shot = shots_ / "own_level_play.png";
  ASSERT_TRUE(platform_->SaveScreenshot(shot));
  EXPECT_GT(fs::file_size(shot), 2000u);

  FramesUntil([&] { return GameIn(Game::State::Won) || GameIn(Game::State::Failed); }, 400000);
  ASSERT_TRUE(GameIn(Game::State::Won));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "result=won"));
  EXPECT_TRUE(UserData::GetInstance().BestOfOwn(id).won);
  Frames(60);
  engine::Ref<IngameUI> ui = PlayGame()->ingameUIController;
  ASSERT_TRUE(ui);
  ui->OnHomeClicked();
  FramesUntil([&] { return !PlayGame(); }, 120);
  home = engine_->world().FindObjectOfType<HomeCanvas>();  // the home screen is made anew
  ASSERT_TRUE(home);
  ASSERT_TRUE(home->mySongs);
  EXPECT_TRUE(home->mySongs->isOpen()) << "back in My songs";
}
