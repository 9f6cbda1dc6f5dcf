// The ending: winning the last level shows it in place of the level-complete panel, with the
// player's records as stored, and its Home acts once, from its button or from the keyboard.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/base/GameRecords.h"
#include "game/base/UserData.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/GameCompleteDialog.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;
namespace names = pivot::ingame_canvas;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kFramesToShow = 20;  // the fade-in takes 12 frames

// The play scene's canvas on the headless 1080 x 1920 screen, with stored records: level 3 won at
// 12 ms, level 4 won without a tap to measure, level 5 reached to 45%, level 16 won at 31 ms (just
// now: the attempt is recorded before the panel shows).
struct EndingRig {
  explicit EndingRig(const char* name) : e(name) {
    UserData& user = UserData::LoadUserData();
    user.EndAttempt(3, 100, true, 12.4);
    user.EndAttempt(4, 100, true, std::nullopt);
    user.EndAttempt(5, 45, false, std::nullopt);
    user.EndAttempt(16, 97, true, 30.6);
    user.SetCurrentLevel(16);
    ui = BuildIngameCanvas(e.world());
    ui->onQuit.Join([this] { raised.push_back("quit"); });
    ui->onNextLevel.Join([this] { raised.push_back("next"); });
    ui->onRetry.Join([this] { raised.push_back("retry"); });
    e.Step(1, kDt);
  }

  engine::Node& Find(const std::string& path) { return *ui->node().Find(path); }
  const engine::UiDrawList& drawn() { return e.platform().renderer().lastUi(); }
  void Win(int level) {
    UserData::GetInstance().SetCurrentLevel(level);
    AttemptResult result;
    result.won = true;
    result.tilesReached = result.tilesTotal = 40;
    ui->ProcessLevelCompleteEvent(result);
    e.Step(kFramesToShow, kDt);
  }
  void TapHome() {
    const std::string path = std::string(names::kGameCompletePanel) + "/" + names::kGameCompleteHomeButton;
    auto rect = engine::UiSystem::ScreenRectOf(Find(path), e.platform().renderer().screenSize());
    ASSERT_TRUE(rect);
    e.platform().TapAt(e.platform().frame() + 1, {rect->x + rect->width / 2, rect->y + rect->height / 2});
    e.Step(2, kDt);
  }
  void PressKey(engine::KeyCode key) {
    e.platform().PressKeyAt(e.platform().frame() + 1, key);
    e.Step(2, kDt);
  }
  // The texts drawn in the box of the ending's record row of `level`, in drawing order.
  std::vector<std::string> DrawnInRow(int level) {
    const std::string path = std::string(names::kGameCompletePanel) + "/" + names::kRecords + "/" +
                             names::kRecordRowPrefix + std::to_string(level);
    auto row = engine::UiSystem::ScreenRectOf(Find(path), e.platform().renderer().screenSize());
    EXPECT_TRUE(row) << path;
    std::vector<std::string> texts;
    for (const engine::UiText& text : drawn().texts)
      if (row && text.box == *row) texts.push_back(text.text);
    return texts;
  }

  GameTestEngine e;
  engine::Ref<IngameUI> ui;
  std::vector<std::string> raised;
};

}  // namespace

TEST(GameRecords, TakeEveryLevelsBestTheWonCountAndTheAverageOfTheMeasuredWins) {
  GameTestEngine e("ending_records");
  UserData& user = UserData::LoadUserData();
  EXPECT_EQ(GameRecords::Of(user).levelsWon, 0);
  EXPECT_FALSE(GameRecords::Of(user).averageAccuracyMs) << "nothing won, nothing measured";
  user.EndAttempt(3, 100, true, 12.4);
  user.EndAttempt(4, 100, true, std::nullopt);
  user.EndAttempt(5, 45, false, std::nullopt);
  user.EndAttempt(16, 97, true, 30.6);
  const GameRecords records = GameRecords::Of(user);
  EXPECT_EQ(records.levelsWon, 3);
  EXPECT_EQ(records.levelsWithAccuracy, 2) << "level 4 was won with no tap to measure";
  ASSERT_TRUE(records.averageAccuracyMs);
  EXPECT_DOUBLE_EQ(*records.averageAccuracyMs, (12 + 31) / 2.0) << "the stored whole milliseconds";
  EXPECT_EQ(records.levels[5].percent, 45);
  EXPECT_FALSE(records.levels[5].won);
  EXPECT_EQ(records.levels[16].percent, 100) << "a win counts as the whole level";
  EXPECT_TRUE(records.levels[16].won);
  EXPECT_EQ(records.levels[0].percent, 0);
}

TEST(GameComplete, WinningTheLastLevelShowsTheEndingWithTheStoredRecords) {
  EndingRig rig("ending_shown");
  rig.Win(16);
  EXPECT_TRUE(rig.Find(names::kGameCompletePanel).activeSelf());
  EXPECT_FALSE(rig.Find(names::kCompletedPanel).activeSelf()) << "no next level to offer";
  EXPECT_FALSE(rig.Find(names::kRetryPanel).activeSelf()) << "a win is not a \"Play again?\"";
  ASSERT_TRUE(rig.drawn().FindQuad(names::kGameCompletePanel));
  EXPECT_GE(rig.ui->gameCompletedUI->alpha(), 1.f);

  const engine::UiText* title = rig.drawn().FindText("lbGameCompleted");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "Game complete");
  ASSERT_TRUE(rig.drawn().FindText(names::kClosingLine));
  struct Row {
    int level;
    const char* name;
    const char* best;
  };
  const Row rows[] = {{0, "Level 0", "0%"},         {3, "Level 3", "\u2713 100%"}, {4, "Level 4", "\u2713 100%"},
                      {5, "Level 5", "45%"},        {9, "Level 9", "0%"},          {16, "Level 16", "\u2713 100%"}};
  for (const Row& row : rows)
    EXPECT_EQ(rig.DrawnInRow(row.level), (std::vector<std::string>{row.name, row.best})) << "level " << row.level;
  int rowsDrawn = 0;
  for (int level = 0; level < UserData::MAX_LEVEL; ++level)
    rowsDrawn += rig.DrawnInRow(level).size() == 2;
  EXPECT_EQ(rowsDrawn, UserData::MAX_LEVEL) << "a row for every level";
  ASSERT_TRUE(rig.drawn().FindText(names::kLevelsWon));
  EXPECT_EQ(rig.drawn().FindText(names::kLevelsWon)->text, "3 of 17 levels won");
  ASSERT_TRUE(rig.drawn().FindText(names::kAccuracy));
  EXPECT_EQ(rig.drawn().FindText(names::kAccuracy)->text, "Average accuracy: 22 ms") << "(12 + 31) / 2, rounded";
  EXPECT_TRUE(rig.drawn().FindQuad(names::kGameCompleteHomeButton));
  EXPECT_FALSE(rig.drawn().FindQuad(names::kRetryButton));
  EXPECT_FALSE(rig.drawn().FindQuad(names::kNextLevelButton));
  EXPECT_TRUE(rig.raised.empty());
}

// The panel before the last level is still the level-complete one, telling the attempt; the
// records wait for the ending.
TEST(GameComplete, WinningAnyOtherLevelStillShowsTheLevelCompletePanel) {
  for (int level : {0, 14, 15}) {
    EndingRig rig("ending_not_yet");
    rig.Win(level);
    EXPECT_TRUE(rig.Find(names::kCompletedPanel).activeSelf()) << level;
    EXPECT_FALSE(rig.Find(names::kGameCompletePanel).activeSelf()) << level;
    EXPECT_FALSE(rig.Find(names::kRetryPanel).activeSelf()) << level;
    EXPECT_EQ(rig.ui->completedSummary->result().tilesReached, 40) << level;
    ASSERT_TRUE(rig.drawn().FindText(names::kTilesReached)) << level;
    EXPECT_FALSE(rig.drawn().FindText(names::kLevelsWon)) << level;
  }
}

TEST(GameComplete, HomeGoesHomeOnceFromItsButtonOrEnterSpaceOrEscape) {
  struct Case {
    const char* how;
    engine::KeyCode key;  // 0: a tap on the button, or the gamepad button below
    std::optional<engine::GamepadButton> pad;
  };
  const Case cases[] = {{"tap", 0, {}},
                        {"Enter", GameCompleteDialog::kEnter, {}},
                        {"keypad Enter", GameCompleteDialog::kKeypadEnter, {}},
                        {"Space", GameCompleteDialog::kSpace, {}},
                        {"Esc", GameCompleteDialog::kEscape, {}},
                        {"gamepad A", 0, engine::GamepadButton::A},
                        {"gamepad B", 0, engine::GamepadButton::B}};
  for (const Case& c : cases) {
    EndingRig rig("ending_home");
    rig.Win(16);
    rig.e.Step(30, kDt);  // past the keys' guard
    engine::LogCapture log;
    const auto press = [&] {
      if (c.pad) {
        rig.e.platform().PressGamepadButtonAt(rig.e.platform().frame() + 1, *c.pad);
        rig.e.Step(2, kDt);
      } else {
        c.key ? rig.PressKey(c.key) : rig.TapHome();
      }
    };
    press();
    EXPECT_EQ(rig.raised, std::vector<std::string>{"quit"}) << c.how;
    // A second press on the same showing does nothing more.
    press();
    rig.PressKey(GameCompleteDialog::kEnter);
    EXPECT_EQ(rig.raised, std::vector<std::string>{"quit"}) << c.how;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ignored")) << c.how;
  }
}

// A key tapped along with the song's last beats, as the ending appears, does not skip it; the
// same key a moment later goes home.
TEST(GameComplete, AKeyPressedAsTheEndingAppearsDoesNotSkipIt) {
  EndingRig rig("ending_guard");
  UserData::GetInstance().SetCurrentLevel(16);
  rig.ui->ProcessLevelCompleteEvent();
  rig.PressKey(GameCompleteDialog::kSpace);
  rig.PressKey(GameCompleteDialog::kEnter);
  rig.e.Step(10, kDt);
  rig.PressKey(GameCompleteDialog::kEscape);  // about 0.3 s after
  EXPECT_TRUE(rig.raised.empty());
  EXPECT_TRUE(rig.Find(names::kGameCompletePanel).activeSelf());
  rig.e.Step(20, kDt);
  rig.PressKey(GameCompleteDialog::kSpace);
  EXPECT_EQ(rig.raised, std::vector<std::string>{"quit"});
}

// Keys do nothing while the ending is not shown (during play, and on the other panels).
TEST(GameComplete, KeysDoNothingWhileTheEndingIsHidden) {
  EndingRig rig("ending_hidden");
  rig.e.Step(60, kDt);
  for (engine::KeyCode key : {GameCompleteDialog::kEnter, GameCompleteDialog::kSpace, GameCompleteDialog::kEscape})
    rig.PressKey(key);
  rig.Win(15);
  rig.e.Step(60, kDt);
  for (engine::KeyCode key : {GameCompleteDialog::kEnter, GameCompleteDialog::kSpace})
    rig.PressKey(key);
  // On the level-complete panel Enter focuses its first button and Space presses it (the menus'
  // keys): that is the next level, never the hidden ending's way home.
  EXPECT_EQ(rig.raised, std::vector<std::string>{"next"});
}
