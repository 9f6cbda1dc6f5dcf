/*
 * Exercises the dialogs on a test engine that a test advances by fixed frames. The rig puts a
 * panel, an animator and a dialog on one hidden node; a test then opens or closes the dialog or
 * calls a button handler, steps some frames, and looks at the node's active state, the playing
 * clip, the log or the actions raised. Two rules run through the checks: an animated close hides
 * the node once its clip's length has passed, and the first button of a showing is the one that
 * acts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiClipPresets.h"
#include "game/base/UserData.h"
#include "game/ui/IngameUI.h"
#include "game/ui/LevelCompleteDialog.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/OptionDialog.h"
#include "game/ui/ReplayDialog.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

constexpr float kDt = 0.1f;  // clip lengths below are whole numbers of frames

// A dialog of type D on an inactive node, with an animator holding "open" and "close" clips.
template <class D>
struct DialogRig {
  // Loads the user data first, then adds the components and clip names while the node is still
  // inactive, so the dialog is complete before a test shows it. With frames of 0.1 s the default
  // lengths are two frames to open and four to close.
  explicit DialogRig(const std::string& name, float openSeconds = 0.2f, float closeSeconds = 0.4f) : e(name) {
    UserData::LoadUserData();
    node = e.world().CreateNode("Dialog");
    node->SetActive(false);
    node->AddComponent<engine::Panel>();
    animator = node->AddComponent<engine::UiAnimator>();
    animator->AddClip(engine::FadeClip("open", 0, 1, openSeconds));
    animator->AddClip(engine::FadeClip("close", 1, 0, closeSeconds));
    dialog = node->AddComponent<D>();
    dialog->anim = animator;
    // The dialog finds its clips by these names. Tests take a clip away by clearing the name; the
    // animator still holds the clip itself.
    dialog->animOpen = "open";
    dialog->animClose = "close";
  }
  // Declared first, so it is built before the references below and destroyed after them; they
  // refer to objects in its world.
  GameTestEngine e;
  engine::Ref<engine::Node> node;
  engine::Ref<engine::UiAnimator> animator;
  engine::Ref<D> dialog;
};

}  // namespace

TEST(Dialogs, OpenShowsAtOnceAndReturnsTheOpeningClipsLengthOrZeroWithoutAClip) {
  DialogRig<DialogController> rig("dialog_open");
  EXPECT_FLOAT_EQ(rig.dialog->Open(), 0.2f);
  EXPECT_TRUE(rig.node->activeSelf());
  EXPECT_TRUE(rig.animator->IsPlaying("open"));
  // Hides the node again, so that the active check after the second Open proves that Open showed
  // it.
  rig.dialog->Close(false);
  rig.dialog->animOpen.clear();
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(rig.dialog->Open(), 0.f);
  EXPECT_TRUE(rig.node->activeSelf());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Dialogs, CloseWithoutAnimationHidesAtOnceAndReturnsZeroEvenWithoutClips) {
  DialogRig<DialogController> rig("dialog_close_now");
  // Closing without animation must not depend on the clip, so its name is removed before the
  // dialog opens.
  rig.dialog->animClose.clear();
  rig.dialog->Open();
  EXPECT_FLOAT_EQ(rig.dialog->Close(false), 0.f);
  EXPECT_FALSE(rig.node->activeSelf());
}

TEST(Dialogs, AnimatedCloseReturnsTheClipLengthAndHidesTheDialogThatMuchLater) {
  DialogRig<DialogController> rig("dialog_close_timed");
  rig.dialog->Open();
  // One frame is half of the 0.2 s opening clip, so the close starts while the dialog is still
  // opening.
  rig.e.Step(1, kDt);
  EXPECT_FLOAT_EQ(rig.dialog->Close(), 0.4f);
  // Three frames make 0.3 s of the 0.4 s clip, so the node is still shown; the fourth frame
  // completes it.
  rig.e.Step(3, kDt);
  EXPECT_TRUE(rig.node->activeSelf());
  rig.e.Step(1, kDt);
  EXPECT_FALSE(rig.node->activeSelf());
}

TEST(Dialogs, AnimatedCloseWithoutAClipWarnsReturnsMinusOneAndStaysOpen) {
  DialogRig<DialogController> rig("dialog_no_clip");
  rig.dialog->Open();
  rig.dialog->animClose.clear();
  engine::LogCapture log;
  EXPECT_FLOAT_EQ(rig.dialog->Close(), -1.f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Trying to play animation without any clip"));
  // One second, well past the usual 0.4 s, shows that the failed close did not schedule a late
  // hide.
  rig.e.Step(10, kDt);
  EXPECT_TRUE(rig.node->activeSelf());
}

TEST(Dialogs, AConfirmRunsItsCallbackOnceAndASecondClickDuringTheCloseRunsNothing) {
  DialogRig<MessageBoxDialog> rig("dialog_confirm");
  int confirms = 0, cancels = 0;
  rig.dialog->ShowMessage("Quit?", "Sure?", "Quit", [&] { ++confirms; }, [&] { ++cancels; });
  EXPECT_TRUE(rig.node->activeSelf());
  rig.dialog->OnConfirmClicked();
  // Puts the next clicks 0.1 s into the 0.4 s closing clip. The callback has to have run by then,
  // so it does not wait for the clip to end.
  rig.e.Step(1, kDt);
  rig.dialog->OnConfirmClicked();
  rig.dialog->OnCancelClicked();
  EXPECT_EQ(confirms, 1);
  EXPECT_EQ(cancels, 0);
  rig.e.Step(5, kDt);
  EXPECT_FALSE(rig.node->activeSelf());
}

TEST(Dialogs, TheOptionSwitchesShowUserDataEachTimeTheDialogOpens) {
  DialogRig<OptionDialog> rig("dialog_switches");
  // Both switches start opposite to the user data set below, so they can match it only if Open
  // copies the values over.
  rig.dialog->tglMusic = rig.e.world().CreateNode("Music", rig.node.get())->AddComponent<engine::Toggle>(true);
  rig.dialog->tglSound = rig.e.world().CreateNode("Sound", rig.node.get())->AddComponent<engine::Toggle>(false);
  UserData::GetInstance().SetIsMusicOn(false);
  UserData::GetInstance().SetIsSoundOn(true);
  rig.dialog->Open();
  EXPECT_FALSE(rig.dialog->tglMusic->isOn());
  EXPECT_TRUE(rig.dialog->tglSound->isOn());
  EXPECT_TRUE(rig.dialog->tglMusic->isTransitioning()) << "the switch's animated transition, not the instant one";
}

TEST(Dialogs, TheHomeCanvasSwitchesChangeAndSaveUserData) {
  DialogRig<OptionDialog> rig("dialog_toggle_saves");
  engine::Ref<HomeCanvas> home = rig.e.world().CreateNode("Home")->AddComponent<HomeCanvas>();
  rig.dialog->homeUI = home;
  rig.dialog->tglMusic = rig.e.world().CreateNode("Music", rig.node.get())->AddComponent<engine::Toggle>(true);
  // Called once homeUI and the music switch are set. The sound switch stays unset in this test, so
  // binding and opening have to cope with one switch.
  rig.dialog->BindToggles();
  rig.dialog->Open();
  rig.dialog->tglMusic->Click();
  EXPECT_FALSE(UserData::GetInstance().IsMusicOn());
  // Loading again reads the stored data, so a change kept only in memory would not pass.
  EXPECT_FALSE(UserData::LoadUserData().IsMusicOn()) << "saved at once";
}

TEST(Dialogs, RetryAndHomeActOnTheInGameInterfaceOnceTheClosingClipHasRun) {
  for (bool retry : {true, false}) {
    DialogRig<ReplayDialog> rig(retry ? "dialog_retry" : "dialog_home", 0.2f, 0.3f);
    engine::Ref<IngameUI> ui = rig.e.world().CreateNode("Ingame")->AddComponent<IngameUI>();
    rig.dialog->ingameController = ui;
    int retries = 0, quits = 0;
    ui->onRetry.Join([&] { ++retries; });
    ui->onQuit.Join([&] { ++quits; });
    rig.dialog->Open();
    retry ? rig.dialog->OnRetryClicked() : rig.dialog->OnReturnHomeClicked();
    // Two frames are 0.2 s of the 0.3 s closing clip, so neither action may have been raised.
    rig.e.Step(2, kDt);
    EXPECT_EQ(retries + quits, 0) << "still closing";
    rig.e.Step(2, kDt);  // 0.3 s have passed (float frame times land just short after three)
    EXPECT_EQ(retries, retry ? 1 : 0);
    EXPECT_EQ(quits, retry ? 0 : 1);
  }
}

TEST(Dialogs, WithoutAClosingClipTheRetryActsAtOnce) {
  DialogRig<ReplayDialog> rig("dialog_retry_now");
  engine::Ref<IngameUI> ui = rig.e.world().CreateNode("Ingame")->AddComponent<IngameUI>();
  rig.dialog->ingameController = ui;
  int retries = 0;
  ui->onRetry.Join([&] { ++retries; });
  rig.dialog->animClose.clear();
  // No frame is stepped after this call, so the action has to be raised inside it. The dialog was
  // never opened here either.
  rig.dialog->OnRetryClicked();
  EXPECT_EQ(retries, 1);
}

// Two fingers on a dialog's buttons, or a second tap while it closes: only the first button of a
// showing acts. Opening it again, or showing its node again, is a new showing.
TEST(Dialogs, EachShowingActsOnceWhateverIsTappedAfterTheFirstButton) {
  DialogRig<ReplayDialog> rig("dialog_act_once", 0.2f, 0.3f);
  engine::Ref<IngameUI> ui = rig.e.world().CreateNode("Ingame")->AddComponent<IngameUI>();
  rig.dialog->ingameController = ui;
  std::vector<std::string> acted;
  ui->onRetry.Join([&] { acted.push_back("retry"); });
  ui->onQuit.Join([&] { acted.push_back("home"); });

  rig.dialog->Open();
  engine::LogCapture log;
  // Three taps within one frame: Retry claims the showing, and the other two must be dropped
  // although the closing clip has hardly begun.
  rig.dialog->OnRetryClicked();
  rig.dialog->OnReturnHomeClicked();
  rig.dialog->OnRetryClicked();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Home is ignored: Retry already acted"));
  rig.e.Step(2, kDt);
  rig.dialog->OnReturnHomeClicked();  // during the closing clip
  rig.e.Step(6, kDt);
  EXPECT_EQ(acted, std::vector<std::string>{"retry"});
  EXPECT_FALSE(rig.node->activeSelf());

  rig.dialog->Open();  // a new showing
  rig.dialog->OnReturnHomeClicked();
  rig.e.Step(6, kDt);
  rig.node->SetActive(true);  // shown again by its node, as the retry panel is faded in
  rig.dialog->OnRetryClicked();
  rig.e.Step(6, kDt);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(acted, (std::vector<std::string>{"retry", "home", "retry"}));
}

TEST(Dialogs, TheLevelCompletePanelActsAtOnceAndOncePerShowing) {
  struct Case {
    const char* name;
    // Handlers to call in order, as member pointers, so one loop can run different tap sequences.
    std::vector<void (LevelCompleteDialog::*)()> taps;
    std::vector<std::string> acted;
  };
  const Case cases[] = {
      {"next_next", {&LevelCompleteDialog::OnNextLevelClicked, &LevelCompleteDialog::OnNextLevelClicked}, {"next"}},
      {"next_home", {&LevelCompleteDialog::OnNextLevelClicked, &LevelCompleteDialog::OnReturnHomeClicked}, {"next"}},
      {"home_next", {&LevelCompleteDialog::OnReturnHomeClicked, &LevelCompleteDialog::OnNextLevelClicked}, {"home"}},
  };
  for (const Case& c : cases) {
    DialogRig<LevelCompleteDialog> rig(std::string("dialog_complete_") + c.name);
    engine::Ref<IngameUI> ui = rig.e.world().CreateNode("Ingame")->AddComponent<IngameUI>();
    rig.dialog->ingameController = ui;
    std::vector<std::string> acted;
    ui->onNextLevel.Join([&] { acted.push_back("next"); });
    ui->onQuit.Join([&] { acted.push_back("home"); });
    rig.node->SetActive(true);
    // The taps follow each other without a frame between them, and the check comes before any
    // step, so the action cannot be waiting for the 0.4 s closing clip.
    for (auto tap : c.taps) (rig.dialog.get()->*tap)();
    EXPECT_EQ(acted, c.acted) << c.name << ": at once, and once";
    // Hiding and showing the node is enough to begin a new showing; Open is not called in this
    // test.
    rig.node->SetActive(false);
    rig.node->SetActive(true);
    rig.dialog->OnNextLevelClicked();
    EXPECT_EQ(acted.size(), c.acted.size() + 1) << c.name << ": a new showing acts again";
  }
}

TEST(Dialogs, TheCloseButtonClosesOncePerShowing) {
  DialogRig<OptionDialog> rig("dialog_close_once");
  rig.dialog->Open();
  rig.e.Step(3, kDt);
  rig.dialog->OnCloseButtonClicked();
  // Halfway through the 0.4 s closing clip.
  rig.e.Step(2, kDt);
  rig.animator->Play("open");  // something else animates the dialog meanwhile
  engine::LogCapture log;
  rig.dialog->OnCloseButtonClicked();
  EXPECT_TRUE(rig.animator->IsPlaying("open")) << "the second close did not start the clip again";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Close is ignored"));
  // Now 0.5 s after the first close. The node is hidden although another clip replaced the closing
  // one, so the hide follows the elapsed time and not the clip's state.
  rig.e.Step(3, kDt);
  EXPECT_FALSE(rig.node->activeSelf());
  rig.dialog->Open();
  rig.dialog->OnCloseButtonClicked();
  EXPECT_TRUE(rig.animator->IsPlaying("close")) << "a new showing closes again";
}
