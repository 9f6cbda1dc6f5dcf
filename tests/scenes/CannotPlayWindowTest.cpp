// A level that cannot be played, in the desktop backend's real window (Mesa's OpenGL under the
// virtual display the test command starts): the play scene's cannot-play panel shows the reason,
// a long one, wrapped inside the screen instead of cut at both edges. The level is the test
// data's level 0 with an 'H' added at the end of its level string, which the level loader
// refuses with a long explanation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/runtime/Engine.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWidth = 540, kHeight = 960;

// The test data's resources, with level 0's level string ending in a modifier without its argument.
void WriteUnplayableResources(const fs::path& resources) {
  const fs::path source = fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources";
  fs::copy(source, resources, fs::copy_options::recursive);
  const fs::path clip = resources / "clips/first_steps.json";
  std::string json = pivot::testing::ReadFileOr(clip);
  const std::string good = "\"levelData\": \"RRU>U\"";
  const size_t at = json.find(good);
  ASSERT_NE(at, std::string::npos) << "the test data's first level changed: " << clip;
  json.replace(at, good.size(), "\"levelData\": \"RRU>UH\"");
  std::ofstream(clip, std::ios::binary | std::ios::trunc) << json;
}

// Whether a pixel is part of the light text rather than the dark panel behind it.
bool IsTextPixel(const std::array<std::uint8_t, 4>& pixel) { return pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160; }

class CannotPlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pivot::testing::HasDisplay()) << "no display; run the test under xvfb-run (the test command does)";
    WriteUnplayableResources(folder_ / "resources");
    std::string error;
    pivot::testing::HiddenWindow window = pivot::testing::OpenHiddenWindow(kWidth, kHeight, folder_.path(), &error);
    ASSERT_TRUE(window.engine) << error;
    platform_ = window.platform;
    engine_ = std::move(window.engine);
    MusicPlugin::Install(MusicPluginApi::Silent());
    UserData::LoadUserData();
    UserData::GetInstance().SetCurrentLevel(0);
    RegisterMainGameScene(engine_->world(), PlaceholderMainGameContent());
    engine_->world().LoadScene(Game::kSceneName);
  }

  void TearDown() override {
    engine_.reset();
    MusicPlugin::Reset();
  }

  pivot::testing::ScratchFolder folder_{"pivot_cannot_play_window"};
  engine::SdlPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CannotPlayWindow, TheReasonIsWrappedInsideTheScreen) {
  engine_->StepFrames(90, kDt);  // the scene is built, the level refused, the panel faded in
  engine::Ref<Game> game = engine_->world().FindObjectOfType<Game>();
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->cannotPlay());
  engine::Ref<IngameUI> ui = game->ingameUIController;
  ASSERT_TRUE(ui && ui->cannotPlayUI->node().activeInHierarchy());
  EXPECT_NE(ui->lbCannotPlayReason->text().find("at position 5"), std::string::npos) << ui->lbCannotPlayReason->text();

  engine::GlRenderer& renderer = *platform_->renderer();
  const engine::UiText* reason = renderer.frame().uiList().FindText(ingame_canvas::kCannotPlayReason);
  ASSERT_TRUE(reason);
  EXPECT_GE(reason->lines.size(), 3u) << "the reason is wrapped";

  // Where the glyphs were drawn: inside the screen, inside the reason's box.
  engine::TextLayout layout;
  std::vector<engine::PlacedGlyph> glyphs;
  layout.Layout(*reason, renderer.frame().atlas(), glyphs);
  ASSERT_FALSE(glyphs.empty());
  const engine::Vec2 screen = renderer.screenSize();
  float left = screen.x, right = 0, bottom = screen.y, top = 0;
  for (const engine::PlacedGlyph& glyph : glyphs) {
    left = std::min(left, glyph.rect.x);
    right = std::max(right, glyph.rect.x + glyph.rect.width);
    bottom = std::min(bottom, glyph.rect.y);
    top = std::max(top, glyph.rect.y + glyph.rect.height);
  }
  EXPECT_GE(left, std::max(0.f, reason->box.x - 3));
  EXPECT_LE(right, std::min(screen.x, reason->box.x + reason->box.width + 3));

  // And in the pixels: no text touches the screen's left or right edge along the reason's rows.
  const engine::RgbaImage frame = platform_->ReadFrame();
  ASSERT_EQ(frame.width, static_cast<int>(screen.x));
  int textPixels = 0, edgePixels = 0;
  for (int row = static_cast<int>(screen.y - top); row < static_cast<int>(screen.y - bottom); ++row) {
    for (int x = 0; x < frame.width; ++x) {
      if (!IsTextPixel(frame.At(x, row))) continue;
      ++textPixels;
      if (x < 4 || x >= frame.width - 4) ++edgePixels;
    }
  }
  EXPECT_GT(textPixels, 500) << "the reason is drawn";
  EXPECT_EQ(edgePixels, 0) << "the reason runs into the screen's edges";

  const fs::path shots(PIVOT_SCREENSHOT_DIR);
  fs::create_directories(shots);
  EXPECT_TRUE(platform_->SaveScreenshot(shots / "cannot_play_wrapped.png"));
}

}  // namespace
