/*
 * Checks the play scene's interface: its texts, fades, end-of-level panels, buttons and layout.
 * The rig builds the canvas and steps one frame; a test then calls the interface directly or taps
 * through the headless platform, steps more frames, and reads the labels, the last draw list or
 * the actions joined to the interface's events. Label texts change as soon as a method sets them,
 * but the draw list shows a change after the next step. Two tests also cover an interface whose
 * parts are absent and one destroyed in the middle of a fade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/Conductor.h"
#include "game/base/UserData.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "tests/game/GameTestEngine.h"
#include "tests/game/audio/ConductorTestAccess.h"

using namespace pivot;
using gametest::GameTestEngine;
using testing_support::ClockOf;
namespace names = pivot::ingame_canvas;

namespace {

constexpr float kDt = 1.f / 60.f;

// The play scene's interface canvas from its layout, on the headless 1080 x 1920 screen.
struct InterfaceRig {
  // Steps one frame after building, so that a draw list of the interface exists before a test
  // looks at it.
  explicit InterfaceRig(const char* name) : e(name) {
    ui = BuildIngameCanvas(e.world());
    e.Step(1, kDt);
  }

  // Paths start at the interface's own node and must name an existing node, since the result is
  // dereferenced.
  engine::Node& Find(const char* path) { return *ui->node().Find(path); }
  engine::Vec2 screen() { return e.platform().renderer().screenSize(); }
  // A finger down on the centre of the element in the next frame and up in the one after.
  // Returns whether the press also counted as a game tap.
  bool Tap(const std::string& path) {
    auto rect = engine::UiSystem::ScreenRectOf(Find(path.c_str()), screen());
    EXPECT_TRUE(rect) << path;
    // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
    // empty rect from being used below.
    if (!rect) return false;
    e.platform().TapAt(e.platform().frame() + 1, {rect->x + rect->width / 2, rect->y + rect->height / 2});
    e.Step(1, kDt);
    // Read between the two steps, because the key-down state belongs to the frame of the press and
    // would be gone after the release.
    const bool reachedGame = e.engine().input().anyKeyDown();
    e.Step(1, kDt);
    return reachedGame;
  }
  // The interface as last rendered. After changing something, step a frame before reading this.
  const engine::UiDrawList& drawn() { return e.platform().renderer().lastUi(); }

  // Built before ui and destroyed after it, since ui refers to a component in this engine's world.
  GameTestEngine e;
  engine::Ref<IngameUI> ui;
};

// A clock that never runs by itself: its beats are set by hand.
engine::Ref<Conductor> IdleClock(engine::World& world) {
  auto node = world.CreateNode("Conductor");
  // Switched off before the component is added, so the Conductor is never on an active node.
  node->SetActive(false);
  return node->AddComponent<Conductor>();
}

}  // namespace

TEST(IngameUI, TheCountdownShowsFourToOneOnBeatsOneToFourAndThenStays) {
  InterfaceRig rig("ui_countdown");
  auto clock = IdleClock(rig.e.world());
  clock->onBeat.Join(rig.ui.get(), &IngameUI::OnBeat);
  struct Case {
    int beat;
    const char* shown;
  };
  // In the count-in the label shows five minus the beat, so beat 2 gives 3. From beat 5 on it
  // keeps the 1.
  const Case cases[] = {{1, "4"}, {2, "3"}, {3, "2"}, {4, "1"}, {5, "1"}, {6, "1"}, {40, "1"}};
  for (const Case& c : cases) {
    // Sets the count through the test access, then OnBeat passes the beat to the interface by way
    // of onBeat.
    ClockOf(*clock).beatCount = c.beat;
    clock->OnBeat();
    EXPECT_EQ(rig.ui->lbScore->text(), c.shown) << "beat " << c.beat;
  }
}

TEST(IngameUI, ProgressIsTheNumberInItsShortFormFollowedByAPercentSign) {
  InterfaceRig rig("ui_progress");
  EXPECT_EQ(rig.ui->lbLevelProgress->text(), "0%") << "the layout's starting text";
  struct Case {
    float percent;
    const char* shown;
  };
  // Whole numbers get no decimals and 12.5 no trailing zeros, while a third of a hundred is cut to
  // seven significant digits.
  const Case cases[] = {{0, "0%"}, {42, "42%"}, {100, "100%"}, {12.5f, "12.5%"}, {100.f / 3.f, "33.33333%"}};
  for (const Case& c : cases) {
    rig.ui->UpdateProgress(c.percent);
    EXPECT_EQ(rig.ui->lbLevelProgress->text(), c.shown);
  }
  rig.e.Step(1, kDt);
  const engine::UiText* text = rig.drawn().FindText(names::kProgress);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "33.33333%");
}

TEST(IngameUI, TitleBeatTextAndTutorialTextShowWhatTheyAreGiven) {
  InterfaceRig rig("ui_texts");
  rig.ui->SetSongTitle("Moonlight Walk");
  // The beat text changes while its label is hidden; setting a text does not show it.
  rig.ui->UpdateBeatCount(7);
  EXPECT_EQ(rig.ui->lbLevelName->text(), "Moonlight Walk");
  EXPECT_EQ(rig.ui->lbScore->text(), "7");
  EXPECT_FALSE(rig.ui->lbScore->node().activeSelf()) << "hidden until the count-in";
  EXPECT_FALSE(rig.ui->lbTutorial->node().activeSelf());

  rig.ui->SetBeatTextVisible(true);
  rig.ui->SetTutorialTextVisible(true);
  rig.ui->SetTutorialTextVisible(true);  // already so: nothing changes
  rig.e.Step(1, kDt);
  EXPECT_TRUE(rig.drawn().FindText(names::kCountdown));
  EXPECT_TRUE(rig.drawn().FindText(names::kTutorial));

  rig.ui->SetBeatTextVisible(false);
  rig.ui->SetTutorialTextVisible(false);
  rig.e.Step(1, kDt);
  EXPECT_FALSE(rig.drawn().FindText(names::kCountdown));
  EXPECT_FALSE(rig.drawn().FindText(names::kTutorial));
}

// Records the panel's opacity at each change and checks the steps. Twelve steps of a twelfth take
// about 0.2 s at this frame rate.
TEST(IngameUI, AFadeAtSixtyFramesASecondStepsATwelfthPerFrameAndEndsAfterReachingOne) {
  InterfaceRig rig("ui_fade");
  rig.ui->ProcessLevelFailedEvent();
  engine::Panel& panel = *rig.ui->retryLevelUI;
  EXPECT_TRUE(panel.node().activeSelf());
  EXPECT_FALSE(rig.ui->levelCompletedUI->node().activeSelf());
  std::vector<float> alphas{panel.alpha()};  // the first step runs at once
  // Runs until no routine is left; the limit of 100 values stops the loop if the opacity never
  // settles.
  while (rig.e.world().routines().runningCount() > 0 && alphas.size() < 100) {
    rig.e.Step(1, kDt);
    // Frames that leave the opacity as it was are not recorded, so the list counts fade steps and
    // not frames.
    if (panel.alpha() != alphas.back()) alphas.push_back(panel.alpha());
  }
  // Guards the indexing below, which reads the first three values and the last two.
  ASSERT_GE(alphas.size(), 4u);
  EXPECT_NEAR(alphas[0], 1.f / 12.f, 1e-5f);
  EXPECT_NEAR(alphas[1], 2.f / 12.f, 1e-5f);
  EXPECT_NEAR(alphas[2], 3.f / 12.f, 1e-5f);
  EXPECT_GE(alphas.back(), 1.f) << "ends with the step that reaches full opacity";
  // Adding a twelfth in floats may land just under one after twelve steps and need a thirteenth,
  // so the end may overshoot by less than one step and the count may differ by one.
  EXPECT_LT(alphas.back(), 1.f + 1.f / 12.f);
  EXPECT_LT(alphas[alphas.size() - 2], 1.f);
  EXPECT_NEAR(static_cast<float>(alphas.size()), 12.f, 1.f);
  rig.e.Step(3, kDt);
  EXPECT_EQ(panel.alpha(), alphas.back()) << "nothing after the end";
}

TEST(IngameUI, WinningLevelFifteenOffersTheNextLevelAndWinningLevelSixteenShowsTheEnding) {
  struct Case {
    int level;
    bool hasNext;
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {{15, true, names::kCompletedPanel, names::kRetryPanel},
                        {16, false, names::kGameCompletePanel, names::kRetryPanel}};
  for (const Case& c : cases) {
    InterfaceRig rig("ui_level_end");
    // The current level decides both HasNextLevel and which panel a win shows, so it is set before
    // either is asked.
    UserData::LoadUserData().SetCurrentLevel(c.level);
    EXPECT_EQ(rig.ui->HasNextLevel(), c.hasNext) << "level " << c.level;
    rig.ui->ProcessLevelCompleteEvent();
    // Longer than the fade's twelve or so frames, so the panel is fully shown when it is looked
    // for in the draw list.
    rig.e.Step(20, kDt);
    EXPECT_TRUE(rig.Find(c.shown).activeSelf()) << "level " << c.level;
    EXPECT_FALSE(rig.Find(c.hidden).activeSelf()) << "level " << c.level;
    // For the last level the level-complete panel must stay hidden as well; for level 15 it is the
    // one shown.
    if (!c.hasNext) {
      EXPECT_FALSE(rig.Find(names::kCompletedPanel).activeSelf()) << "level " << c.level;
    }
    EXPECT_TRUE(rig.drawn().FindQuad(c.shown)) << "level " << c.level;
  }
}

TEST(IngameUI, EachButtonRaisesItsActionAndNoneReachesTheGameAsATap) {
  struct Case {
    const char* button;
    const char* panel;  // to show first, or null
    const char* action;
  };
  const Case cases[] = {{names::kPauseButton, nullptr, "pause"},
                        {names::kNextLevelButton, names::kCompletedPanel, "next"},
                        {names::kCompletedHomeButton, names::kCompletedPanel, "quit"},
                        {names::kRetryButton, names::kRetryPanel, "retry"},
                        {names::kRetryHomeButton, names::kRetryPanel, "quit"}};
  for (const Case& c : cases) {
    InterfaceRig rig("ui_buttons");
    std::vector<std::string> raised;
    rig.ui->onRetry.Join([&] { raised.push_back("retry"); });
    rig.ui->onQuit.Join([&] { raised.push_back("quit"); });
    rig.ui->onPause.Join([&] { raised.push_back("pause"); });
    rig.ui->onNextLevel.Join([&] { raised.push_back("next"); });
    // Buttons on an end panel need that panel faded in first. The pause button sits directly on
    // the canvas and has no panel.
    if (c.panel) {
      rig.ui->FadeInUI(rig.Find(c.panel).GetComponent<engine::Panel>());
      rig.e.Step(20, kDt);
    }
    const bool tapReachedGame = rig.Tap(c.panel ? std::string(c.panel) + "/" + c.button : c.button);
    rig.e.Step(20, kDt);  // the retry panel's buttons act once it has faded out
    // Comparing the whole list also rules out a second action or a repeated one.
    EXPECT_EQ(raised, std::vector<std::string>{c.action}) << c.button;
    EXPECT_FALSE(tapReachedGame) << c.button;
  }
}

TEST(IngameUI, ATapBesideTheControlsIsAGameTap) {
  InterfaceRig rig("ui_game_tap");
  // A point halfway across the screen and off the controls. The press takes the same route as in
  // the button test, so the different result comes from where it lands.
  rig.e.platform().TapAt(rig.e.platform().frame() + 1, {540, 700});
  rig.e.Step(1, kDt);
  EXPECT_TRUE(rig.e.engine().input().anyKeyDown());
}

TEST(IngameUI, TheDialogCallsAndTheHandlersRaiseTheSameActionsAndNothingJoinedIsQuiet) {
  InterfaceRig rig("ui_actions");
  engine::LogCapture log;
  // No handler is joined yet, so these four calls must do nothing and log nothing.
  rig.ui->Retry();
  rig.ui->ReturnHome();
  rig.ui->NextLevel();
  rig.ui->OnPauseClick();
  EXPECT_TRUE(log.Lines().empty());

  int retries = 0, quits = 0, nexts = 0;
  rig.ui->onRetry.Join([&] { ++retries; });
  rig.ui->onQuit.Join([&] { ++quits; });
  rig.ui->onNextLevel.Join([&] { ++nexts; });
  // Each action is raised twice, once by the call the dialogs use and once by the click handler,
  // hence the counts of two.
  rig.ui->Retry();
  rig.ui->OnRetryClick();
  rig.ui->ReturnHome();
  rig.ui->OnHomeClicked();
  rig.ui->NextLevel();
  rig.ui->OnNextLevelClick();
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(quits, 2);
  EXPECT_EQ(nexts, 2);
  EXPECT_TRUE(rig.ui->CanRetry());
}

TEST(IngameUI, TheLayoutIsReadableWithThumbSizedButtonsAndHidesBothPanelsAtFirst) {
  InterfaceRig rig("ui_layout");
  EXPECT_TRUE(rig.drawn().FindText(names::kProgress));
  EXPECT_TRUE(rig.drawn().FindQuad(names::kPauseButton));
  EXPECT_FALSE(rig.drawn().FindQuad(names::kCompletedPanel));
  EXPECT_FALSE(rig.drawn().FindQuad(names::kRetryPanel));
  for (const char* panel : {names::kCompletedPanel, names::kRetryPanel}) {
    EXPECT_FALSE(rig.Find(panel).activeSelf()) << panel;
    // Zero opacity besides being inactive, so a fade starts from fully transparent.
    EXPECT_EQ(rig.Find(panel).GetComponent<engine::Panel>()->alpha(), 0.f) << panel;
  }
  for (const char* path : {"btnPause", "LevelCompletedUI/btnNextLevel", "LevelCompletedUI/btnCompletedHome",
                           "RetryLevelUI/btnRetry", "RetryLevelUI/btnRetryHome"}) {
    // The rect comes from the layout, so buttons on the hidden panels can be measured too.
    auto rect = engine::UiSystem::ScreenRectOf(rig.Find(path), rig.screen());
    ASSERT_TRUE(rect) << path;
    EXPECT_GE(std::min(rect->width, rect->height), 150.f) << path;
    EXPECT_TRUE(rig.Find(path).GetComponent<engine::Button>()) << path;
    // On screen, whatever the panel state.
    EXPECT_GE(rect->x, 0.f) << path;
    EXPECT_LE(rect->x + rect->width, rig.screen().x) << path;
  }
  // Covers the texts drawn in the first frame; those on the hidden end panels are not in this
  // list.
  for (const engine::UiText& text : rig.drawn().texts) EXPECT_GE(text.fontSize, 52.f) << text.nodeName;
}

TEST(IngameUI, ALayoutWithoutItsRequiredPartsIsReportedAtBuildAndItsOperationsDoNothing) {
  GameTestEngine e("ui_missing");
  engine::LogCapture log;
  auto node = e.world().CreateNode("Bare");
  // The component is added to an inactive node and its fields are left unset. Activating the node
  // then triggers the report, which the capture above is already waiting for.
  node->SetActive(false);
  auto ui = node->AddComponent<IngameUI>();
  node->SetActive(true);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 4u);
  for (const char* field : {"levelCompletedUI", "retryLevelUI", "lbScore", "lbTutorial"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, field)) << field;

  auto clock = IdleClock(e.world());
  // Beat 2 lies in the count-in, where the interface would normally write to the absent countdown
  // label.
  ClockOf(*clock).beatCount = 2;
  EXPECT_NO_THROW(ui->OnBeat(clock.get()));
  EXPECT_NO_THROW(ui->SetTutorialTextVisible(true));
  EXPECT_NO_THROW(ui->ProcessLevelFailedEvent());
  EXPECT_NO_THROW(ui->ProcessLevelCompleteEvent());
  // The labels the operations test for are simply skipped.
  ui->SetSongTitle("x");
  ui->UpdateProgress(5);
  ui->UpdateBeatCount(3);
  ui->SetBeatTextVisible(true);
  // Eight operations ran on the bare interface, and four warnings are the total allowed for them
  // together.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 4u);
  e.Step(2, kDt);
}

TEST(IngameUI, AFadeEndsWithTheInterfaceWhenTheSceneGoesAway) {
  InterfaceRig rig("ui_fade_reload");
  rig.ui->ProcessLevelFailedEvent();
  // Two frames into a fade of about twelve, so its routine is still running when the node is
  // destroyed.
  rig.e.Step(2, kDt);
  rig.e.world().Destroy(&rig.ui->node());
  rig.e.Step(2, kDt);
  // A routine left behind would go on stepping the opacity of a panel that no longer exists.
  EXPECT_EQ(rig.e.world().routines().runningCount(), 0u);
}
