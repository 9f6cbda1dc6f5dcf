// The ending in the desktop backend's real window (Mesa's OpenGL under the virtual display the
// test command starts): the packaged level 16 with its packaged art, the player's records
// prepared, and the ending shown over it as a win of that level shows it. Saves the picture as
// game_complete.png for a look by eye, and checks in the pixels that the title, the records and
// the Home button are drawn inside the window.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/scenes/PackagedWindow.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWidth = 540, kHeight = 960;

bool IsLight(const std::array<std::uint8_t, 4>& pixel) { return pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160; }

class GameCompleteWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    pivot::testing::OpenPackagedWindow(folder_.path(), kWidth, kHeight, platform_, engine_);
    if (HasFatalFailure()) return;

    UserData& user = UserData::LoadUserData();
    const int percents[UserData::MAX_LEVEL] = {100, 100, 100, 100, 100, 100, 100, 82, 100, 100, 100, 100, 64, 100, 100, 37, 100};
    for (int level = 0; level < UserData::MAX_LEVEL; ++level) {
      const bool won = percents[level] == 100;
      user.EndAttempt(level, percents[level], won, won ? std::optional<double>(18 + level) : std::nullopt);
    }
    user.SetCurrentLevel(IngameUI::kHighestLevel);
    MainGameOptions scene;
    scene.packagedArt = true;
    RegisterMainGameScene(engine_->world(), PlaceholderMainGameContent(), scene);
    engine_->world().LoadScene(Game::kSceneName);
  }

  void TearDown() override {
    engine_.reset();
    MusicPlugin::Reset();
  }

  pivot::testing::ScratchFolder folder_{"pivot_game_complete_window"};
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(GameCompleteWindow, TheEndingShowsTheRecordsAndTheWayHomeInsideTheWindow) {
  engine_->StepFrames(30, kDt);  // the scene is built and the level laid out
  engine::Ref<Game> game = engine_->world().FindObjectOfType<Game>();
  ASSERT_TRUE(game);
  ASSERT_FALSE(game->cannotPlay());
  engine::Ref<IngameUI> ui = game->ingameUIController;
  ASSERT_TRUE(ui && ui->gameCompletedUI);
  // As a won level leaves the play screen: the whole level reached, the count-in's texts gone.
  ui->UpdateProgress(100);
  ui->SetBeatTextVisible(false);
  ui->SetTutorialTextVisible(false);
  ui->HideHint();
  ui->ProcessLevelCompleteEvent();
  engine_->StepFrames(30, kDt);  // faded in
  ASSERT_TRUE(ui->gameCompletedUI->node().activeInHierarchy());
  EXPECT_FALSE(ui->retryLevelUI->node().activeSelf());

  engine::GlRenderer& renderer = *platform_->renderer();
  const engine::UiDrawList& drawn = renderer.frame().uiList();
  const engine::Vec2 screen = renderer.screenSize();
  const engine::RgbaImage frame = platform_->ReadFrame();
  ASSERT_EQ(frame.width, static_cast<int>(screen.x));
  // Light pixels (text) inside each of these boxes: the title, the records window and the button.
  for (const char* name : {"lbGameCompleted", ingame_canvas::kLevelsWon}) {
    const engine::UiText* text = drawn.FindText(name);
    ASSERT_TRUE(text) << name;
    int light = 0;
    for (int y = static_cast<int>(text->box.y); y < static_cast<int>(text->box.y + text->box.height); ++y)
      for (int x = static_cast<int>(text->box.x); x < static_cast<int>(text->box.x + text->box.width); ++x)
        light += IsLight(frame.At(x, static_cast<int>(screen.y) - 1 - y));
    EXPECT_GT(light, 200) << name << " is drawn";
  }
  for (const char* name : {ingame_canvas::kRecords, ingame_canvas::kGameCompleteHomeButton}) {
    const engine::UiQuad* quad = drawn.FindQuad(name);
    ASSERT_TRUE(quad) << name;
    EXPECT_GE(quad->rect.x, 0.f) << name;
    EXPECT_GE(quad->rect.y, 0.f) << name;
    EXPECT_LE(quad->rect.x + quad->rect.width, screen.x) << name;
    EXPECT_LE(quad->rect.y + quad->rect.height, screen.y) << name;
  }

  const fs::path shots(PIVOT_SCREENSHOT_DIR);
  fs::create_directories(shots);
  EXPECT_TRUE(platform_->SaveScreenshot(shots / "game_complete.png"));
}

}  // namespace
