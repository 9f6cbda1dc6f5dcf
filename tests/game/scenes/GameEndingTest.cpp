// The ending in the whole application: the last level played and won (by the auto player, in the
// test data with a level 16 added) ends on "Game complete" with the stored records, and its Home,
// pressed with Esc (which in a level opens the pause dialog), leaves the level for the home screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "game/app/SceneManager.h"
#include "game/app/StateMachine.h"
#include "game/app/EnumKey.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GameCompleteDialog.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/PauseDialog.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

// One test takes the application from its start scene through the last level to the home screen.
// EndingApp writes the resources and two stored attempts, then registers the scenes with autoplay
// and the start level set, so all of it is in place before the first frame. From there the test
// steps frames and polls, since the level has to play out, and it reads the outcome from the live
// objects, the drawn interface and the user data.
constexpr float kDt = 1.f / 60.f;

// The test data's resources, with level 16 playing the first level's short clip.
void WriteResourcesWithALastLevel(const fs::path& resources) {
  fs::copy(fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources", resources, fs::copy_options::recursive);
  std::ofstream(resources / "levels/16.json")
      << R"({"type": "LevelDataMaster", "level": 16, "clipName": "clips/first_steps", "isReview": false})";
}

struct EndingApp {
  explicit EndingApp(const char* name) : e(name) {
    WriteResourcesWithALastLevel(e.folder() / "resources");
    MusicPlugin::Install(MusicPluginApi::Silent());
    e.AddStreamingAsset("bgm/bgm11.mp3", "mp3");
    UserData& user = UserData::LoadUserData();
    // Level 3 is stored as won at 100% and level 5 as not won at 45%. The test finds them again in
    // rows 3 and 5, and only the won one adds to the count of levels won.
    user.EndAttempt(3, 100, true, 12.0);
    user.EndAttempt(5, 45, false, std::nullopt);
    ApplicationOptions options;
    options.play.autoplay = true;
    options.startLevel = IngameUI::kHighestLevel;
    RegisterApplicationScenes(e.world(), options);
    e.world().LoadScene(kStartSceneName);
    e.Step(2, kDt);
  }
  ~EndingApp() { MusicPlugin::Reset(); }

  engine::Ref<Game> PlayGame() { return e.world().FindObjectOfType<Game>(); }
  bool InState(SceneManager::State s) { return SceneManager::SM()->currentState->stateID() == EnumKey(s); }
  // The condition is checked before each step, so one that already holds returns 0 without a
  // frame. Running out gives limit + 1: with a limit of 120, 120 frames are stepped and 121 is
  // returned. The test ignores the number and checks the state again afterwards.
  int StepUntil(const std::function<bool()>& done, int limit = 4000) {
    int frames = 0;
    while (!done() && frames++ < limit) e.Step(1, kDt);
    return frames;
  }

  gametest::GameTestEngine e;
};

}  // namespace

TEST(GameEnding, TheLastLevelWonEndsOnTheRecordsAndEscGoesHome) {
  EndingApp app("ending_application");
  ASSERT_TRUE(app.PlayGame());
  ASSERT_TRUE(app.PlayGame()->Data().levelData);
  ASSERT_EQ(app.PlayGame()->Data().levelData->level, 16);
  engine::Ref<IngameUI> ui = app.PlayGame()->ingameUIController;
  ASSERT_TRUE(ui && ui->gameCompletedUI);
  // Being active is not enough: the wait lasts until the panel is fully opaque, so the texts are
  // read from a finished ending.
  app.StepUntil([&] { return ui->gameCompletedUI->node().activeSelf() && ui->gameCompletedUI->alpha() >= 1; });
  ASSERT_TRUE(ui->gameCompletedUI->node().activeSelf()) << "the ending is shown";
  EXPECT_TRUE(app.PlayGame()->won);
  EXPECT_FALSE(ui->levelCompletedUI->node().activeSelf());
  EXPECT_FALSE(ui->retryLevelUI->node().activeSelf());

  const engine::UiDrawList& drawn = app.e.platform().renderer().lastUi();
  ASSERT_TRUE(drawn.FindText(ingame_canvas::kLevelsWon));
  EXPECT_EQ(drawn.FindText(ingame_canvas::kLevelsWon)->text, "2 of 17 levels won") << "level 3 before, 16 now";
  ASSERT_EQ(ui->gameComplete->rows.size(), static_cast<size_t>(UserData::MAX_LEVEL));
  EXPECT_EQ(ui->gameComplete->rows[3].best->text(), "\u2713 100%");
  // The attempt at level 5 was not won, so its row has the percentage without the check mark.
  EXPECT_EQ(ui->gameComplete->rows[5].best->text(), "45%");
  EXPECT_EQ(ui->gameComplete->rows[16].best->text(), "\u2713 100%");

  app.e.Step(30, kDt);  // past the keys' guard
  ASSERT_TRUE(ui->gameCompletedUI->node().activeSelf()) << "the ending stays until the player leaves it";
  ASSERT_TRUE(app.PlayGame());
  // The key is set for the coming frame, which is the one that the next Step runs.
  app.e.platform().PressKeyAt(app.e.platform().frame() + 1, GameCompleteDialog::kEscape);
  app.e.Step(1, kDt);
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  // This holds both when there is no pause dialog at all and when there is one that is closed.
  EXPECT_FALSE(pause && pause->isOpen()) << "no pause over the ending";
  // Both conditions are awaited, the state change and the end of the Game object, for at most 120
  // frames or 2 s.
  app.StepUntil([&] { return app.InState(SceneManager::State::Home) && !app.PlayGame(); }, 120);
  EXPECT_TRUE(app.InState(SceneManager::State::Home));
  EXPECT_TRUE(GUIManager::Instance()->GetHomeScene().isShown());
  EXPECT_FALSE(app.PlayGame()) << "no level plays under the home screen";
  EXPECT_TRUE(UserData::GetInstance().BestOf(16).won) << "the win was kept";
}
