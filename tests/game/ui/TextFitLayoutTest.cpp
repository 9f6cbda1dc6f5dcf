// The game's screens draw every line of text inside the screen: long reasons and messages wrap
// inside their boxes, one-line titles and captions shrink to fit. On the headless 1080 x 1920
// screen, measured as the headless backend measures (a fixed advance per character).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/render/FixedAdvanceTextMeasurer.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UiSystem.h"
#include "game/base/AttemptResult.h"
#include "game/base/UserData.h"
#include "game/level/TutorialPlan.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/MessageBoxLayout.h"
#include "game/ui/MessageboxCanvas.h"
#include "game/ui/MySongsLayout.h"
#include "game/ui/MySongsScreen.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

// Builds the play screen, the message box, the home screen and My songs in a headless engine,
// fills them with overlong text and measures what the last frame drew. Each test sets its texts
// and switches on the nodes it needs, steps the engine so that a new draw list exists, then passes
// the texts to ExpectDrawnInside, which checks their lines from left to right. Heights are
// compared separately through BlockHeight. The tests also assert that the expected texts were
// drawn, since a loop over the draw list says nothing about a text that is absent from it.
constexpr float kDt = 1.f / 60.f;

// As long as the reasons the game gives get: a position, a cause, and a path without spaces.
constexpr const char* kLongReason =
    "the song 'bgm/bgm11.mp3' of level 3 cannot be played: "
    "/home/player/.local/share/pivot/bgm/bgm11.mp3 is not an MP3 file (the stream ends after 12 bytes)";

// Uses the lines the fitter left in the draw list; when there are none, the text is split only at
// its own line breaks. The pieces are copied into strings of their own.
std::vector<std::string> DrawnLines(const engine::UiText& text) {
  if (!text.lines.empty()) return text.lines;
  const auto own = engine::TextFitter::SplitLines(text.text);
  return {own.begin(), own.end()};
}

// Wrapping may drop the space at a line break, so joined lines can match the source text only when
// the spaces are taken out of both.
std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// Each line, placed as the backend places it (aligned in the text's box), lies inside `area`.
void ExpectDrawnInside(const engine::UiText& text, const engine::ScreenRect& area, const std::string& areaName) {
  // Has to measure as the headless backend does, or the widths here would differ from those the
  // text was fitted with.
  engine::FixedAdvanceTextMeasurer measurer;
  for (const std::string& line : DrawnLines(text)) {
    const float width = measurer.LineWidth(line, text.fontSize, text.bold);
    float left = text.box.x;
    if (text.align == engine::TextAlign::Center) left += (text.box.width - width) / 2;
    if (text.align == engine::TextAlign::Right) left += text.box.width - width;
    // The 0.01 pixel allows for float rounding when a line fills its area exactly.
    EXPECT_GE(left, area.x - 0.01f) << text.nodeName << ": \"" << line << "\" leaves the " << areaName;
    EXPECT_LE(left + width, area.x + area.width + 0.01f)
        << text.nodeName << ": \"" << line << "\" leaves the " << areaName;
  }
}

// Asks the renderer, so the area follows whatever size the test gave the screen.
engine::ScreenRect ScreenOf(GameTestEngine& e) {
  const engine::Vec2 size = e.platform().renderer().screenSize();
  return {0, 0, size.x, size.y};
}

}  // namespace

TEST(TextFitLayout, TheCannotPlayReasonWrapsInsideThePanelAndTheScreen) {
  GameTestEngine e("fit_cannot_play");
  engine::Ref<IngameUI> ui = BuildIngameCanvas(e.world());
  e.Step(1, kDt);
  ui->ShowCannotPlay(kLongReason);
  // A second of frames, so the panel is measured as it stands after opening.
  e.Step(60, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  const engine::UiText* reason = drawn.FindText(ingame_canvas::kCannotPlayReason);
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->text, kLongReason);
  const std::vector<std::string> lines = DrawnLines(*reason);
  // At least three lines shows that the reason was wrapped, and not just shrunk until it fitted on
  // one.
  EXPECT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) joined += line;
  // A line cut off or shortened with dots would pass the width checks; comparing the characters
  // catches it. The path has no spaces, so it may be broken in mid-word.
  EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(kLongReason)) << "every character is drawn";
  ExpectDrawnInside(*reason, ScreenOf(e), "screen");
  ExpectDrawnInside(*reason, reason->box, "reason's box");
  engine::FixedAdvanceTextMeasurer measurer;
  // ExpectDrawnInside looks at widths only, so the height of the wrapped block is checked here.
  EXPECT_LE(measurer.BlockHeight(static_cast<int>(lines.size()), reason->fontSize, reason->bold), reason->box.height)
      << "the lines stay above the Home button";
}

TEST(TextFitLayout, EveryTextOfThePlayScreenAndItsPanelsIsDrawnInsideTheScreen) {
  GameTestEngine e("fit_play_screen");
  engine::Ref<IngameUI> ui = BuildIngameCanvas(e.world());
  ui->SetSongTitle("A Song Whose Title Goes On And On Past The Edge Of Any Phone");
  ui->lbCannotPlayReason->SetText(kLongReason);
  // The panels are switched on directly, with no attempt played. Alpha is set as well as the
  // active flag, so that all three are fully visible in the same frame.
  for (engine::Panel* panel : {ui->levelCompletedUI.get(), ui->retryLevelUI.get(), ui->cannotPlayUI.get()}) {
    panel->node().SetActive(true);
    panel->SetAlpha(1);
  }
  e.Step(1, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  // Shows that the panels reached the draw list; without their texts the loop below would check
  // only the rest of the screen.
  ASSERT_TRUE(drawn.FindText("lbCannotPlay"));
  for (const engine::UiText& text : drawn.texts) ExpectDrawnInside(text, ScreenOf(e), "screen");
}

// Every tutorial text (the countdown's line and each hint, with "Go" on the countdown) is drawn
// inside the screen and inside its own box, whichever the level.
TEST(TextFitLayout, EveryTutorialTextIsDrawnInsideItsBoxAndTheScreen) {
  GameTestEngine e("fit_tutorial");
  engine::Ref<IngameUI> ui = BuildIngameCanvas(e.world());
  std::vector<std::string> hints;
  // The same course is planned for three levels, because the hints depend on the level number:
  // some come only on certain levels.
  for (int level : {0, 1, 4})
    for (const TutorialHint& hint : PlanTutorial(level, PlanLevel("RRRUURURX<RR>RRH1RRORR"), true))
      hints.push_back(hint.text);
  // 3 x 5 + 1 + 2 = 18 hints. The exact count keeps the loop below from passing on a plan that
  // gives fewer.
  ASSERT_EQ(hints.size(), 3u * 5u + 1u + 2u) << "first tap, turns, and the five of every level";
  // Shown once for the whole loop: 18 frames are 0.3 s, and the countdown text is asserted in each
  // of them, so "Go" has to stay up that long.
  ui->ShowGo();
  engine::FixedAdvanceTextMeasurer measurer;
  for (size_t i = 0; i < hints.size(); ++i) {
    ui->ShowHint(hints[i]);
    // Alternates between the countdown texts for 0 and 1, so both are measured beside the hints.
    ui->SetTutorialText(CountdownTutorialText(static_cast<int>(i % 2)));
    ui->SetTutorialTextVisible(true);
    e.Step(1, kDt);
    // Fetched again in each pass, after the step, so that it holds this hint and not the one
    // before.
    const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
    for (const char* name : {ingame_canvas::kHint, ingame_canvas::kTutorial, ingame_canvas::kCountdown}) {
      const engine::UiText* text = drawn.FindText(name);
      ASSERT_TRUE(text) << name;
      ExpectDrawnInside(*text, ScreenOf(e), "screen");
      ExpectDrawnInside(*text, text->box, std::string(name) + "'s box");
      EXPECT_LE(measurer.BlockHeight(static_cast<int>(DrawnLines(*text).size()), text->fontSize, text->bold),
                text->box.height + 0.01f)
          << name << ": " << text->text;
    }
  }
}

// The longest things an end panel says about an attempt: a long level, taps far off, a failure
// reason, and the refusal of a calibration from the play.
TEST(TextFitLayout, EveryTextAboutTheAttemptIsDrawnInsideItsBoxAndTheScreen) {
  GameTestEngine e("fit_attempt_summary");
  engine::Ref<IngameUI> ui = BuildIngameCanvas(e.world());
  e.Step(1, kDt);
  AttemptResult result;
  // Five digits on both sides make the tiles line as wide as a very long level would.
  result.tilesReached = 12345;
  result.tilesTotal = 99999;
  result.failure = FailureReason::early;
  // Each offset is the first time minus the second: 0 for odd i and -0.9999 s for even i. Over 40
  // taps the mean is -0.49995 s and the spread 0.49995 s, which round to the 500 ms early and 500
  // ms spread expected below.
  for (int i = 0; i < 40; ++i) result.offsets.Add(i % 2 ? 0.5 : 0.5 - 0.9999, 0.5);
  const std::string refusal = std::string("Not calibrated: ") + kLongReason + "; the old offset is kept";
  for (AttemptSummary* summary : {ui->completedSummary.get(), ui->retrySummary.get()}) {
    ASSERT_TRUE(summary);
    summary->Show(result);
    summary->node().SetActive(true);
    // Show fills in the texts only; the node and its panel's alpha are set here so that they are
    // drawn.
    summary->node().GetComponent<engine::Panel>()->SetAlpha(1);
  }
  EXPECT_EQ(ui->retrySummary->lbTiming->text(), "500 ms early on average, spread 500 ms");
  e.Step(1, kDt);
  const std::vector<const char*> named = {ingame_canvas::kTilesReached, ingame_canvas::kTapTiming,
                                          ingame_canvas::kFailureReason, "btnCalibrateText"};
  // Checked before the outcome is set, because the button's caption and the outcome share one
  // place and are looked for in different frames.
  for (const char* name : named) ASSERT_TRUE(e.platform().renderer().lastUi().FindText(name)) << name;
  // Then the calibration's outcome in the button's place.
  ui->retrySummary->lbCalibration->SetText(refusal);
  // Switched on by hand, since no calibration runs in this test.
  ui->retrySummary->lbCalibration->node().SetActive(true);
  e.Step(1, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  ASSERT_TRUE(drawn.FindText(ingame_canvas::kCalibrationOutcome));
  engine::FixedAdvanceTextMeasurer measurer;
  // Covers both summaries at once, as both were left on. The box check matters here because a text
  // can stay on the screen and still run over its neighbour.
  for (const engine::UiText& text : drawn.texts) {
    ExpectDrawnInside(text, ScreenOf(e), "screen");
    ExpectDrawnInside(text, text.box, "box");
    EXPECT_LE(measurer.BlockHeight(static_cast<int>(DrawnLines(text).size()), text.fontSize, text.bold),
              text.box.height + 0.01f)
        << text.nodeName << " stays inside its box's height";
  }
}

TEST(TextFitLayout, TheMessageBoxWrapsItsMessageInsideItsWindow) {
  GameTestEngine e("fit_message_box");
  RegisterMessageBoxTemplate(e.world());
  engine::Ref<engine::Node> root = e.world().Instantiate(message_box::kTemplatePath);
  ASSERT_TRUE(root);
  engine::Ref<MessageboxCanvas> box = root->GetComponent<MessageboxCanvas>();
  box->SetTitle("This level cannot be played");
  box->SetMessage(kLongReason);
  e.Step(1, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  // The window's quad, not the screen, is the limit: a message could leave the window and still be
  // on the screen.
  const engine::UiQuad* window = drawn.FindQuad(MenuLayout::kWindowName);
  ASSERT_TRUE(window);
  for (const char* name : {"lbTitle", "lbMessage"}) {
    const engine::UiText* text = drawn.FindText(name);
    ASSERT_TRUE(text) << name;
    ExpectDrawnInside(*text, window->rect, "window");
  }
  // The message has to wrap; shrinking it to a single line would fit too but fail here.
  EXPECT_GE(DrawnLines(*drawn.FindText("lbMessage")).size(), 3u);
}

TEST(TextFitLayout, EveryTextOfTheHomeScreenAndItsDialogsIsDrawnInsideTheScreen) {
  GameTestEngine e("fit_home_screen");
  RegisterHomeCanvasTemplate(e.world());
  engine::Ref<engine::Node> root = e.world().Instantiate(home_canvas::kTemplatePath);
  ASSERT_TRUE(root);
  engine::Ref<MessageBoxDialog> quit = root->Find(home_canvas::kQuitDialog)->GetComponent<MessageBoxDialog>();
  ASSERT_TRUE(quit);
  // The dialog's three texts are replaced with longer ones, so the title, the wrapped message and
  // the button caption are each put to the test.
  quit->lbHeader->SetText("Leave the game for now?");
  quit->lbMessage->SetText(std::string("Your progress is kept: ") + kLongReason);
  quit->lbButtonConfirm->SetText("Quit and save the progress");
  // Both dialogs are switched on together and measured in one frame, whether or not they could be
  // open together in play.
  for (const char* dialog : {home_canvas::kOptionDialog, home_canvas::kQuitDialog})
    root->Find(dialog)->SetActive(true);
  e.Step(1, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  // One text from each dialog, to show that both were drawn.
  ASSERT_TRUE(drawn.FindText("lbHeader"));
  ASSERT_TRUE(drawn.FindText("lbOptions"));
  for (const engine::UiText& text : drawn.texts) ExpectDrawnInside(text, ScreenOf(e), "screen");
  // Inside the screen is not enough for a caption: it must also shrink to its own box on the
  // button.
  const engine::UiText& confirm = *drawn.FindText("btnConfirmText");
  ExpectDrawnInside(confirm, confirm.box, "button");
}

// The level list shows each level's world, number and caption, a mark on won levels and the best
// result; a row longer than the list shrinks to fit it, and so does the chosen row on the list.
TEST(TextFitLayout, TheLevelListShowsEachLevelsRecordInsideItsRow) {
  GameTestEngine e("fit_level_list");
  const std::filesystem::path resources = e.folder() / "resources";
  // Makes the folders first, because ofstream does not create them. The stream is a temporary, so
  // the file is written out and closed when the statement ends, before anything reads it.
  auto write = [&](const std::string& path, const std::string& json) {
    std::filesystem::create_directories((resources / path).parent_path());
    std::ofstream(resources / path) << json;
  };
  // A level names its clip, and the clip's caption becomes the name in the list: level 4 reads "4
  // Molasses". Levels given no file here read "Level 3" or "Level 5".
  write("levels/4.json", R"({"type": "LevelDataMaster", "level": 4, "clipName": "clips/four", "world": 1})");
  write("clips/four.json", R"({"type": "ClipData", "caption": "Molasses"})");
  write("levels/16.json", R"({"type": "LevelDataMaster", "level": 16, "clipName": "clips/long", "world": 3})");
  write("clips/long.json", R"({"type": "ClipData", "caption": "Longer Than Any Caption"})");
  UserData& user = UserData::LoadUserData();
  // Three kinds of result: 100 percent gives the tick, 45 percent gives none, and an attempt
  // without a timing leaves the milliseconds out. 12.4 is shown as 12 ms.
  user.RecordAttempt(3, 100, 12.4);
  user.RecordAttempt(5, 45, std::nullopt);
  user.RecordAttempt(16, 100, 123.0);
  user.EndAttempt(4, 100, true, std::nullopt);  // won, with no taps to measure
  RegisterHomeCanvasTemplate(e.world());
  engine::Ref<engine::Node> root = e.world().Instantiate(home_canvas::kTemplatePath);
  ASSERT_TRUE(root);
  engine::Ref<HomeCanvas> home = root->GetComponent<HomeCanvas>();
  ASSERT_TRUE(home && home->levelList);
  // The rows are drawn only while the list is open, so it has to be shown before the step.
  home->levelList->Show();
  e.Step(1, kDt);
  const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
  const std::string rows = std::string(home_canvas::kLevelList) + "/Item ";
  const std::pair<int, const char*> cases[] = {
      {0, "Dusk \u00B7 Level 0"},
      {3, "\u2713 Dusk \u00B7 Level 3 \u00B7 100% \u00B7 12 ms"},
      {4, "\u2713 Lagoon \u00B7 4 Molasses \u00B7 100%"},
      {5, "Lagoon \u00B7 Level 5 \u00B7 45%"},
      {16, "\u2713 Aurora \u00B7 16 Longer Than Any Caption \u00B7 100% \u00B7 123 ms"}};
  for (const auto& [level, shown] : cases) {
    const engine::UiText* row = drawn.FindText(rows + std::to_string(level));
    ASSERT_TRUE(row) << level;
    // Compares the drawn lines and not just the text: a single line means that a long row was
    // shrunk, not wrapped or cut.
    EXPECT_EQ(DrawnLines(*row), std::vector<std::string>{shown}) << level;
    ExpectDrawnInside(*row, row->box, "row");
  }
  // Goes through all the levels, so rows without a case above are measured too.
  for (int level = 0; level < UserData::MAX_LEVEL; ++level) {
    const engine::UiText* row = drawn.FindText(rows + std::to_string(level));
    ASSERT_TRUE(row) << level;
    ExpectDrawnInside(*row, row->box, "row");
    ExpectDrawnInside(*row, ScreenOf(e), "screen");
  }

  // The longest row chosen: the list's own caption keeps it inside the control.
  home->levelList->Hide();
  // Level 16 has the longest row text of the cases. The list is closed first, so what is drawn is
  // the caption on the control itself.
  home->levelList->SetValueWithoutNotify(16);
  e.Step(1, kDt);
  const engine::UiText* chosen = e.platform().renderer().lastUi().FindText(std::string(home_canvas::kLevelList) + "Text");
  const engine::UiQuad* control = e.platform().renderer().lastUi().FindQuad(home_canvas::kLevelList);
  ASSERT_TRUE(chosen && control);
  // cases[4] is level 16: the closed control must show the same full text as its row, mark and
  // record included.
  EXPECT_EQ(chosen->text, std::get<1>(cases[4]));
  ExpectDrawnInside(*chosen, control->rect, "level list");
  engine::FixedAdvanceTextMeasurer measurer;
  EXPECT_LE(measurer.BlockHeight(static_cast<int>(DrawnLines(*chosen).size()), chosen->fontSize, chosen->bold),
            control->rect.height);

  // Shown again, the list has the results of the attempts played meanwhile.
  user.RecordAttempt(5, 100, 30.0);
  // Switching the canvas off and on stands for leaving the home screen and coming back, which has
  // to rebuild the options. Level 5 goes from 45% without a tick to a ticked 100% with 30 ms.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(home->levelList->options()[5], "\u2713 Lagoon \u00B7 Level 5 \u00B7 100% \u00B7 30 ms");
}

// The ending with its longest texts (every level won, the longest accuracy) on a small phone, the
// reference screen and a tall one: each text inside its box and the screen, each record inside
// the records window, and nothing below the Home button's bottom edge but the screen's margin.
TEST(TextFitLayout, TheEndingsTitleRecordsAndHomeButtonFitOnEveryScreen) {
  struct Size {
    int width, height;
  };
  // The first two have the same 9:16 shape at different sizes; the last is 9:20, where the layout
  // has spare height to place.
  for (const Size size : {Size{360, 640}, Size{1080, 1920}, Size{1080, 2400}}) {
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    GameTestEngine e("fit_ending_" + at);
    // Set before the canvas is built, so the layout never sees the default size.
    e.platform().renderer().SetScreenSize(size.width, size.height);
    UserData& user = UserData::LoadUserData();
    // Wins every level with a timing of 100000 ms, far wider than a real one, so the record and
    // accuracy texts are at their longest.
    for (int level = 0; level < UserData::MAX_LEVEL; ++level) user.EndAttempt(level, 100, true, 100000.0);
    // The ending appears only after the highest level; on a lower one the same event would lead to
    // the ordinary end panel.
    user.SetCurrentLevel(IngameUI::kHighestLevel);
    engine::Ref<IngameUI> ui = BuildIngameCanvas(e.world());
    ui->SetSongTitle("Pivot Point");
    e.Step(1, kDt);
    ui->ProcessLevelCompleteEvent();
    e.Step(20, kDt);
    const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
    const engine::UiQuad* records = drawn.FindQuad(ingame_canvas::kRecords);
    const engine::UiQuad* home = drawn.FindQuad(ingame_canvas::kGameCompleteHomeButton);
    ASSERT_TRUE(records && home) << at;
    for (const char* name : {"lbGameCompleted", ingame_canvas::kClosingLine, ingame_canvas::kLevelsWon,
                             ingame_canvas::kAccuracy, "btnGameCompleteHomeText"})
      ASSERT_TRUE(drawn.FindText(name)) << at << ": " << name;
    // Levels run from 0 to 16, so all of them won makes 17.
    EXPECT_EQ(drawn.FindText(ingame_canvas::kLevelsWon)->text, "17 of 17 levels won") << at;
    engine::FixedAdvanceTextMeasurer measurer;
    int recordTexts = 0;
    for (const engine::UiText& text : drawn.texts) {
      ExpectDrawnInside(text, ScreenOf(e), at + " screen");
      ExpectDrawnInside(text, text.box, at + " box");
      EXPECT_LE(measurer.BlockHeight(static_cast<int>(DrawnLines(text).size()), text.fontSize, text.bold),
                text.box.height + 0.01f)
          << at << ": " << text.nodeName << " stays inside its box's height";
      // The other texts are done after the checks above; only the level and best columns must also
      // stay inside the records window.
      if (text.nodeName != ingame_canvas::kRecordLevel && text.nodeName != ingame_canvas::kRecordBest) continue;
      ++recordTexts;
      ExpectDrawnInside(text, records->rect, at + " records window");
      // The box, not just the text's width, is held inside the window from top to bottom, so no
      // row may hang over its edge.
      EXPECT_GE(text.box.y, records->rect.y) << at;
      EXPECT_LE(text.box.y + text.box.height, records->rect.y + records->rect.height) << at;
    }
    // Two texts for each level, 2 x 17 = 34. It fails if a row is missing from the draw list and
    // so was never measured.
    EXPECT_EQ(recordTexts, 2 * UserData::MAX_LEVEL) << at;
    // Below the top row, which stays in view: the ending's title under the song title.
    const engine::UiText* songTitle = drawn.FindText(ingame_canvas::kSongTitle);
    ASSERT_TRUE(songTitle) << at;
    // y grows upwards here, and a box's y is its bottom edge. The ending title's top edge, y +
    // height, may therefore reach the song title's bottom edge but not pass it.
    EXPECT_LE(drawn.FindText("lbGameCompleted")->box.y + drawn.FindText("lbGameCompleted")->box.height,
              songTitle->box.y + 0.01f)
        << at;
    EXPECT_GE(home->rect.y, 0.f) << at;
    // With y pointing up, "below" means that the button's top edge is less than the records'
    // bottom edge.
    EXPECT_LT(home->rect.y + home->rect.height, records->rect.y) << at << ": the button sits below the records";
  }
}

// My songs with its longest texts (long song names with won records, the longest message a make
// gives, a long path in the add dialog, the remove question) on the smallest window, the reference
// screen and a 4K one: every text inside its box and the screen, each row's text inside its row.
TEST(TextFitLayout, MySongsRowsMessagesAndThePathFitOnEveryScreen) {
  const std::pair<int, int> sizes[] = {{90, 160}, {1080, 1920}, {2160, 3840}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    engine::HeadlessOptions screen;
    screen.screenWidth = width;
    screen.screenHeight = height;
    GameTestEngine e("fit_my_songs", {}, screen);
    UserData& user = UserData::LoadUserData();
    // Only list is filled in, because the test presses no button that would play, remove or make a
    // level.
    OwnSongsAccess access;
    access.list = [] {
      std::vector<OwnSongEntry> levels;
      // Exactly one full page, so that every row is in use.
      for (int i = 0; i < MySongsScreen::kRowsPerPage; ++i)
        levels.push_back({"long-" + std::to_string(i), "The Longest Song Name Anybody Gave A Track " + std::to_string(i),
                          "normal", 249.6, 899});
      return levels;
    };
    // The ids match those that list gives; otherwise the rows would be drawn without records and
    // would be shorter than the longest case.
    for (int i = 0; i < MySongsScreen::kRowsPerPage; ++i) user.EndOwnAttempt("long-" + std::to_string(i), 100, true, 123.0);
    RegisterHomeCanvasTemplate(e.world(), {}, access);
    engine::Ref<engine::Node> root = e.world().Instantiate(home_canvas::kTemplatePath);
    ASSERT_TRUE(root);
    engine::Ref<MySongsScreen> songs = root->GetComponent<HomeCanvas>()->mySongs;
    ASSERT_TRUE(songs);
    songs->Open();
    // Shown and filled by hand, as no make runs here to do it.
    songs->lbStatus->node().SetActive(true);
    songs->lbStatus->SetText(std::string("Cannot make a level: ") + kLongReason);
    // The dialog opens over the list, and the rows must still be in the draw list for the loop
    // below to find them.
    songs->OpenAdd();
    songs->pathField->SetText("/home/player/Music/A Band With A Long Name/Their Second Album (Deluxe)/07 - The Song.mp3");
    e.Step(30, kDt);
    const engine::UiDrawList& drawn = e.platform().renderer().lastUi();
    for (int i = 0; i < MySongsScreen::kRowsPerPage; ++i) {
      const std::string row = std::string(my_songs::kRowPrefix) + std::to_string(i);
      const engine::UiText* text = drawn.FindText(row + "Text");
      const engine::UiQuad* quad = drawn.FindQuad(row);
      ASSERT_TRUE(text && quad) << row;
      // The record stands at the end of the row's text, so finding it confirms that the row is
      // measured in its longest form.
      EXPECT_NE(text->text.find("123 ms"), std::string::npos) << text->text;
      // Held against the row's own quad, because a text that leaves its row can still be well
      // inside the screen.
      ExpectDrawnInside(*text, quad->rect, "row");
      engine::FixedAdvanceTextMeasurer measurer;
      EXPECT_LE(measurer.BlockHeight(static_cast<int>(DrawnLines(*text).size()), text->fontSize, text->bold),
                text->box.height + 0.01f)
          << row;
    }
    ASSERT_TRUE(drawn.FindText(my_songs::kStatus));
    ASSERT_TRUE(drawn.FindText(std::string(my_songs::kPathField) + "Text"));
    // Also takes in the status line and the path field, which were asserted to be drawn just
    // above.
    for (const engine::UiText& text : drawn.texts) {
      ExpectDrawnInside(text, ScreenOf(e), "screen");
      ExpectDrawnInside(text, text.box, "box");
    }
  }
}
