// A picture of every screen of the game in the desktop backend's real window (Mesa's OpenGL
// under the virtual display the test command starts), with the packaged art and prepared
// records: the home screen, the level list open, the options, both steps of the calibration,
// the quit question; then, in the play scene, level 0's first-tap ring and "Go", a special
// tile's hint on level 4, a level in play with early, on-time and late tap marks, the pause
// dialog, the retry panel of a failed attempt and the level-complete panel with its summary; and
// My songs with two own levels, and its add dialog.
//
// Each screen is brought up from inside the process (the handlers its buttons call), so the
// pictures do not hang on the audio clock or on the machine's speed. Each picture is saved in
// the screenshots folder (scripts/screenshots.sh copies them into docs/screenshots) and checked
// to be there and not blank.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/PngWriter.h"
#include "engine/runtime/Engine.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/level/LevelPlan.h"
#include "game/level/TutorialPlan.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/play/TapMark.h"
#include "game/play/TutorialGuide.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/CalibrationDialog.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/MySongsScreen.h"
#include "game/ui/OptionDialog.h"
#include "game/ui/PauseDialog.h"
#include "tests/game/OwnLevelFolder.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/scenes/PackagedWindow.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWidth = 540, kHeight = 960;
constexpr int kSettleFrames = 30;  // a dialog's opening clip (a quarter second) and a little more

// Some levels won (with their accuracy), some played part of the way, the rest not yet reached.
void PrepareRecords(UserData& user) {
  const int percents[] = {100, 100, 100, 100, 64, 100, 23};
  for (int level = 0; level < static_cast<int>(std::size(percents)); ++level) {
    const bool won = percents[level] == 100;
    user.EndAttempt(level, percents[level], won, won ? std::optional<double>(14 + 3 * level) : std::nullopt);
  }
}

// How many different colours a picture holds, counted on a coarse grid: a blank (or one-colour)
// picture has one or two, a screen with art and text has many.
int ColoursIn(const engine::RgbaImage& image) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image.height; y += 8)
    for (int x = 0; x < image.width; x += 8) {
      const auto pixel = image.At(x, y);
      colours.insert((pixel[0] >> 3) << 10 | (pixel[1] >> 3) << 5 | (pixel[2] >> 3));
    }
  return static_cast<int>(colours.size());
}

class ScreenTourWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    pivot::testing::OpenPackagedWindow(folder_.path(), kWidth, kHeight, platform_, engine_);
    if (HasFatalFailure()) return;
    PrepareRecords(UserData::LoadUserData());
    fs::create_directories(shots_);
  }

  void TearDown() override {
    engine_.reset();
    MusicPlugin::Reset();
  }

  void Frames(int count) { engine_->StepFrames(count, kDt); }

  // Saves the window's picture as `name` and checks that it is there and holds a drawn screen.
  void Shoot(const std::string& name) {
    const fs::path file = shots_ / name;
    fs::remove(file);
    ASSERT_TRUE(platform_->SaveScreenshot(file)) << name;
    ASSERT_TRUE(fs::exists(file)) << name;
    EXPECT_GT(fs::file_size(file), 2000u) << name << " is too small to hold a screen";
    EXPECT_GT(ColoursIn(platform_->ReadFrame()), 12) << name << " looks blank";
  }

  // The play scene on `level` with the packaged art, laid out.
  engine::Ref<Game> LoadLevel(int level) {
    UserData::GetInstance().SetCurrentLevel(level);
    engine_->world().LoadScene(Game::kSceneName);
    Frames(kSettleFrames);
    engine::Ref<Game> game = engine_->world().FindObjectOfType<Game>();
    EXPECT_TRUE(game && !game->cannotPlay()) << "level " << level;
    return game;
  }

  pivot::testing::ScratchFolder folder_{"pivot_screen_tour_window"};
  const fs::path shots_{PIVOT_SCREENSHOT_DIR};
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ScreenTourWindow, EveryMenuScreen) {
  ApplicationOptions app;
  app.play.packagedArt = true;
  StartApplication(engine_->world(), std::move(app));
  Frames(kSettleFrames);
  engine::Ref<HomeCanvas> home = engine_->world().FindObjectOfType<HomeCanvas>();
  ASSERT_TRUE(home && home->levelList && home->calibrationDialog && home->quitDialog);
  Shoot("home.png");

  home->RefreshLevelList();
  home->levelList->Show();
  Frames(kSettleFrames);
  ASSERT_TRUE(home->levelList->isExpanded());
  Shoot("level_list.png");
  home->OnBackKey();
  Frames(kSettleFrames);
  ASSERT_FALSE(home->levelList->isExpanded());

  home->OnOptionClick();
  Frames(kSettleFrames);
  Shoot("options.png");

  home->OnCalibrateClick();
  Frames(kSettleFrames);
  ASSERT_EQ(home->calibrationDialog->step(), CalibrationDialog::Step::Tapping);
  Shoot("calibration_tap_along.png");
  home->calibrationDialog->OnNextClicked();
  Frames(kSettleFrames);
  ASSERT_EQ(home->calibrationDialog->step(), CalibrationDialog::Step::Picture);
  Shoot("calibration_picture.png");
  home->OnBackKey();  // the calibration closes
  Frames(kSettleFrames);
  home->OnBackKey();  // the options close
  Frames(kSettleFrames);

  home->OnBackKey();  // on the home screen, Esc asks whether to quit
  Frames(kSettleFrames);
  Shoot("quit_dialog.png");
}

TEST_F(ScreenTourWindow, EveryPlayScreen) {
  MainGameOptions scene;
  scene.packagedArt = true;
  RegisterMainGameScene(engine_->world(), PlaceholderMainGameContent(), scene);

  // Level 0: the ring on the first tile and "Go" at the first tap's moment.
  {
    engine::Ref<Game> game = LoadLevel(0);
    ASSERT_TRUE(game);
    TutorialGuide guide;
    guide.Begin(*game);
    ASSERT_GT(guide.FirstTapDue(), 0.f);
    game->ingameUIController->SetBeatTextVisible(true);
    guide.Step(guide.FirstTapDue());
    Frames(1);
    ASSERT_TRUE(guide.FirstTapMarker()) << "level 0 marks its first tile";
    EXPECT_TRUE(game->ingameUIController->IsShowingGo());
    Shoot("tutorial_first_tap.png");
    guide.End();
  }

  // Level 4: the first special tile's hint, in the middle of its stretch.
  {
    engine::Ref<Game> game = LoadLevel(4);
    ASSERT_TRUE(game && game->m_conductor);
    const LevelPlan plan = PlanLevel(game->Data().clipData->levelData);
    const std::vector<TutorialHint> hints = PlanTutorial(4, plan, false);
    const auto special = std::find_if(hints.begin(), hints.end(), [](const TutorialHint& hint) {
      return hint.kind == HintKind::Slow || hint.kind == HintKind::Fast || hint.kind == HintKind::CameraTurn ||
             hint.kind == HintKind::ColourChange;
    });
    ASSERT_NE(special, hints.end()) << "level 4 teaches a special tile";
    TutorialGuide guide;
    guide.Begin(*game);
    guide.Step(static_cast<float>((special->showFromBeats + special->dueBeats) / 2 * game->m_conductor->Crotchet()));
    Frames(1);
    ASSERT_TRUE(guide.ShownHint()) << "the hint is on screen";
    Shoot("tutorial_special_tile.png");
    guide.End();
  }

  // Level 1 in play: a mark on each of its first tiles, early, on time and late; then paused.
  engine::Ref<Game> game = LoadLevel(1);
  ASSERT_TRUE(game);
  engine::Ref<IngameUI> ui = game->ingameUIController;
  ui->SetBeatTextVisible(false);
  ui->SetTutorialTextVisible(false);
  ui->UpdateProgress(12);
  const double offsets[] = {-0.045, 0.0, 0.03, -0.02, 0.06};
  int marks = 0;
  for (const engine::Ref<FloorObject>& tile : engine_->world().FindObjectsOfType<FloorObject>()) {
    if (tile->seqID < 1 || tile->seqID > static_cast<int>(std::size(offsets))) continue;
    const double offset = offsets[tile->seqID - 1];
    const engine::Vec3 centre = tile->node().position();
    marks += static_cast<bool>(TapMark::Place(*tile, {centre.x + static_cast<float>(offset) * 4, centre.y, centre.z}, offset));
  }
  EXPECT_EQ(marks, static_cast<int>(std::size(offsets)));
  Frames(2);
  Shoot("play_tap_marks.png");

  // Paused in play.
  game->StateManager()->ChangeState(StateId(Game::State::Play));
  Frames(1);
  engine::Ref<PauseDialog> pause = engine_->world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  ASSERT_GT(pause->Open(true), 0.f) << "the pause dialog opens in play";
  Frames(kSettleFrames);
  Shoot("pause.png");

  // The panels at the end of an attempt, on a fresh load of the level.
  game = LoadLevel(1);
  ASSERT_TRUE(game);
  ui = game->ingameUIController;
  ui->SetBeatTextVisible(false);
  ui->SetTutorialTextVisible(false);

  // The failed attempt: an early tap, a late one and the reason on the retry panel.
  AttemptResult failed;
  failed.tilesReached = 9;
  failed.tilesTotal = 40;
  failed.songTime = 14.5f;
  failed.offsets.Add(2.00 - 0.040, 2.00);
  failed.offsets.Add(2.75 + 0.025, 2.75);
  failed.offsets.Add(3.50 - 0.010, 3.50);
  failed.offsets.Add(4.25 + 0.070, 4.25);
  failed.failure = FailureReason::late;
  ui->UpdateProgress(static_cast<float>(failed.PercentReached()));
  ui->ProcessLevelFailedEvent(failed);
  Frames(kSettleFrames);
  ASSERT_TRUE(ui->retryLevelUI->node().activeInHierarchy());
  Shoot("retry.png");
  ui->retryLevelUI->node().SetActive(false);

  // The won attempt: the level-complete panel with its summary.
  AttemptResult won;
  won.won = true;
  won.tilesReached = won.tilesTotal = 40;
  won.songTime = 52.f;
  for (int tap = 0; tap < 12; ++tap) won.offsets.Add(2.0 + tap * 0.75 + (tap % 3 - 1) * 0.012, 2.0 + tap * 0.75);
  ui->UpdateProgress(100);
  ui->ProcessLevelCompleteEvent(won);
  Frames(kSettleFrames);
  ASSERT_TRUE(ui->levelCompletedUI->node().activeInHierarchy());
  Shoot("level_complete.png");
}

}  // namespace

// My songs with two of the player's own levels (one won), then its add dialog with a path typed.
TEST_F(ScreenTourWindow, MySongs) {
  const fs::path data = engine_->paths().dataDir();
  gametest::WriteOwnLevel(data, "evening-drive", "Evening Drive", 118.0, "normal", 214);
  gametest::WriteOwnLevel(data, "night-run", "Night Run", 174.0, "hard", 187);
  UserData::GetInstance().EndOwnAttempt("night-run", 100, true, 17.0);
  UserData::GetInstance().EndOwnAttempt("evening-drive", 62, false, std::nullopt);
  ApplicationOptions app;
  app.play.packagedArt = true;
  app.ownLevels.make = [](const fs::path& song, OwnLevelDifficulty) {
    OwnLevelMakeResult failed;
    failed.message = song.filename().string() + " is not an audio file: choose an MP3";
    return failed;
  };
  StartApplication(engine_->world(), std::move(app));
  Frames(kSettleFrames);
  engine::Ref<HomeCanvas> home = engine_->world().FindObjectOfType<HomeCanvas>();
  ASSERT_TRUE(home && home->mySongs);
  home->OnMySongsClick();
  Frames(kSettleFrames);
  ASSERT_EQ(home->mySongs->entries().size(), 2u);
  Shoot("my_songs.png");

  home->mySongs->OpenAdd();
  home->mySongs->ChooseDifficulty(2);
  home->mySongs->pathField->SetText("/home/player/Music/night run.mp3");
  Frames(kSettleFrames);
  Shoot("my_songs_add.png");
}
