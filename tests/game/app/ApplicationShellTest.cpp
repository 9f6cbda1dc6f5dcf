#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/app/CStateHome.h"
#include "game/app/CStateInit.h"
#include "game/app/CStatePlay.h"
#include "game/app/SceneManager.h"
#include "game/app/UserData.h"
#include "game/audio/MusicPlugin.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MessageBox.h"
#include "game/ui/NoticeCanvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/PauseDialog.h"
#include "game/audio/Conductor.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

constexpr float kDt = 1.f / 60.f;

std::filesystem::path TestResources() { return std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"; }

// The whole application on the headless backend, from the first scene, with the test levels.
class App {
 public:
  explicit App(const std::string& name, int maxLevel = 0, bool autoplay = false) : e(name, TestResources()) {
    MusicPlugin::Install(MusicPluginApi::Silent());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) e.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
    if (maxLevel > 0) UserData::GetInstance().SetCurrentLevel(maxLevel);
    ApplicationOptions options;
    options.play.autoplay = autoplay;
    RegisterApplicationScenes(e.world(), options);
    e.world().LoadScene(kStartSceneName);
    e.Step(2, kDt);  // the first scene is built, then the SceneManager starts
  }
  ~App() { MusicPlugin::Reset(); }

  StateMachine& Machine() { return *SceneManager::SM(); }
  bool InState(SceneManager::State s) { return Machine().currentState->stateID() == EnumKey(s); }
  HomeCanvas* Home() { return GUIManager::Instance()->GetHomeScene().homeCanvas().get(); }
  engine::Ref<Game> PlayGame() { return e.world().FindObjectOfType<Game>(); }
  bool GameIn(Game::State s) {
    auto game = PlayGame();
    return game && game->StateManager()->CurrentStateId() == StateId(s);
  }
  int StepUntil(const std::function<bool()>& done, int limit = 8000) {
    int frames = 0;
    while (!done() && frames++ < limit) e.Step(1, kDt);
    return frames;
  }

  GameTestEngine e;
};

}  // namespace

TEST(ApplicationShell, StartUpPassesThroughInitToHomeOverTheEmptyScene) {
  App app("shell_start");
  StateMachine& sm = app.Machine();
  ASSERT_EQ(sm.stateStack.size(), 2u);
  EXPECT_EQ(sm.stateStack[0]->stateID(), EnumKey(SceneManager::State::Init));
  EXPECT_EQ(sm.stateStack[1]->stateID(), EnumKey(SceneManager::State::Home));
  EXPECT_FALSE(sm.owner->GetComponent<CStateInit>()->enabled());
  EXPECT_TRUE(sm.owner->GetComponent<CStateHome>()->enabled());
  EXPECT_FALSE(sm.owner->GetComponent<CStatePlay>()->enabled());
  EXPECT_EQ(sm.owner->name(), "StateMachine");
  EXPECT_EQ(app.e.world().activeSceneName(), "Empty");
  EXPECT_EQ(app.e.world().targetFrameRate(), 60);
  // The machine, the managers and the home canvas outlived the load of "Empty".
  EXPECT_TRUE(SceneManager::Instance());
  ASSERT_TRUE(app.Home());
  EXPECT_TRUE(app.Home()->node().activeInHierarchy());
}

TEST(ApplicationShell, TheContinueButtonShowsOnlyOnceALevelHasBeenReached) {
  for (int maxLevel : {0, 1, 5}) {
    App app("shell_continue_" + std::to_string(maxLevel), maxLevel);
    EXPECT_EQ(app.Home()->btnResume->node().activeSelf(), maxLevel >= 1) << maxLevel;
  }
}

TEST(ApplicationShell, NewGameContinueAndTheLevelListEachPlayTheirLevel) {
  struct Case {
    const char* name;
    int maxLevel;
    std::function<void(HomeCanvas&)> click;
    int playedLevel;
    int maxAfter;
  };
  const Case cases[] = {
      {"continue", 5, [](HomeCanvas& h) { h.btnResume->Click(); }, 5, 5},
      {"new_game", 5, [](HomeCanvas& h) { h.OnNewGameClick(); }, 0, 5},
      {"list", 3, [](HomeCanvas& h) { h.levelList->SetValue(9); h.OnPlayClick(h.levelList.get()); }, 9, 9},
  };
  for (const Case& c : cases) {
    App app(std::string("shell_choice_") + c.name, c.maxLevel);
    c.click(*app.Home());
    EXPECT_TRUE(app.InState(SceneManager::State::Play)) << c.name;
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), c.playedLevel) << c.name;
    EXPECT_EQ(UserData::GetInstance().MaxLevel(), c.maxAfter) << c.name;
    app.e.Step(1, kDt);
    EXPECT_EQ(app.e.world().activeSceneName(), Game::kSceneName) << c.name;
    EXPECT_FALSE(GUIManager::Instance()->GetHomeScene().isShown()) << c.name << ": the home canvas went with Home";
  }
}

TEST(ApplicationShell, HideWithoutCanvasDoesNothingAndShowAfterACompletedHideMakesAFreshOne) {
  App app("shell_show_hide");
  HomeController& home = GUIManager::Instance()->GetHomeScene();
  engine::Ref<UICanvas> first = home.canvasInstance();
  EXPECT_FALSE(home.GUIController::Show()) << "already shown";
  home.Hide();
  EXPECT_FALSE(home.templateLoaded());
  app.e.Step(1, kDt);
  EXPECT_FALSE(first);
  home.Hide();  // nothing shown: nothing happens
  EXPECT_TRUE(home.Show());
  EXPECT_TRUE(home.templateLoaded());
  EXPECT_TRUE(home.canvasInstance());
}

TEST(ApplicationShell, ASecondGUIManagerRemovesItsOwnNode) {
  App app("shell_second_gui");
  engine::Ref<GUIManager> first = GUIManager::Instance();
  engine::Ref<engine::Node> second = app.e.world().CreateNode("GUIManager2");
  second->AddComponent<GUIManager>();
  app.e.Step(1, kDt);
  EXPECT_FALSE(second);
  EXPECT_EQ(GUIManager::Instance(), first);
}

TEST(ApplicationShell, TheMessageBoxShowsTheLatestTitleAndOkRunsItsCallbackOnceAndHidesIt) {
  App app("shell_message_box");
  MessageBox& box = GUIManager::Instance()->GetMessageBox();
  int oks = 0;
  box.m_OnOk = [&oks] { ++oks; };
  box.Show("First", "one");
  box.Show("Second", "two");
  ASSERT_TRUE(box.shownCanvas());
  EXPECT_EQ(box.shownCanvas()->m_TitleText->text(), "Second");
  EXPECT_EQ(app.e.world().FindObjectsOfType<MessageboxCanvas>().size(), 1u);
  box.shownCanvas()->OnOKClick();
  EXPECT_EQ(oks, 1);
  app.e.Step(1, kDt);
  EXPECT_FALSE(box.isShown());
}

TEST(ApplicationShell, MissingMessageBoxLabelsAreReportedAndTheBoxStillShows) {
  App app("shell_message_labels");
  MessageBox& box = GUIManager::Instance()->GetMessageBox();
  box.Show();
  box.shownCanvas()->m_TitleText = nullptr;
  box.shownCanvas()->m_MessageText = nullptr;
  engine::LogCapture log;
  box.Show("t", "m");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Title Text is lost reference."));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Message Text is lost reference."));
  EXPECT_TRUE(box.isShown());
}

TEST(ApplicationShell, FromPlayTheQuitActionComesHomeAndTheHomeScreenIsShownOverTheEmptyScene) {
  App app("shell_quit", 1);
  app.Home()->OnPlayClick(app.Home()->levelList.get());
  app.StepUntil([&] { return app.GameIn(Game::State::Play); });
  app.PlayGame()->Quit();
  EXPECT_TRUE(app.InState(SceneManager::State::Home));
  app.e.Step(1, kDt);
  EXPECT_EQ(app.e.world().activeSceneName(), "Empty");
  EXPECT_FALSE(app.PlayGame());
  ASSERT_TRUE(app.Home());
  EXPECT_TRUE(app.Home()->btnResume->node().activeSelf());
  EXPECT_EQ(app.Machine().stateStack.size(), 4u);
}

// start -> home -> level 1 from the list -> won by the scripted tapper -> next level (level 2,
// which the test data lacks: the message box, whose OK goes home) -> a second start finds the
// saved progress.
TEST(ApplicationShell, EndToEndPlayALevelToAWinGoOnComeHomeAndFindTheProgressNextTime) {
  std::filesystem::path folder;
  {
    App app("shell_end_to_end", 0, /*autoplay=*/true);
    folder = app.e.folder();
    EXPECT_FALSE(app.Home()->btnResume->node().activeSelf());
    app.Home()->levelList->SetValue(1);
    app.Home()->OnPlayClick(app.Home()->levelList.get());
    app.StepUntil([&] { return app.GameIn(Game::State::Won); });
    ASSERT_TRUE(app.GameIn(Game::State::Won));
    app.StepUntil([&] { return app.PlayGame()->ingameUIController->levelCompletedUI->node().activeSelf(); }, 300);
    app.PlayGame()->ingameUIController->OnNextLevelClick();
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 2);
    MessageBox& box = GUIManager::Instance()->GetMessageBox();
    app.StepUntil([&] { return box.isShown(); }, 600);
    ASSERT_TRUE(box.isShown()) << "level 2 is missing from the test data";
    box.shownCanvas()->OnOKClick();
    app.e.Step(2, kDt);
    EXPECT_TRUE(app.InState(SceneManager::State::Home));
    EXPECT_EQ(app.e.world().activeSceneName(), "Empty");
  }
  engine::EngineOptions options;
  options.paths = {folder / "data", folder / "config", TestResources(), folder / "streaming"};
  engine::Engine second(std::make_unique<engine::HeadlessPlatform>(), options);
  UserData& user = UserData::LoadUserData();
  EXPECT_EQ(user.CurrentLevel(), 2);
  EXPECT_EQ(user.MaxLevel(), 2);
  RegisterApplicationScenes(second.world());
  second.world().LoadScene(kStartSceneName);
  second.StepFrames(2, kDt);
  EXPECT_TRUE(GUIManager::Instance()->GetHomeScene().homeCanvas()->btnResume->node().activeSelf());
}

TEST(ApplicationShell, ThePauseDialogHoldsTheGameAndClosingItContinuesInStep) {
  App app("shell_pause", 1);
  app.Home()->OnNewGameClick();
  app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 1; });
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  engine::LogCapture log;
  pause->Open();
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Application Paused")) << "the application-pause path";
  Conductor& clock = *app.PlayGame()->m_conductor;
  const float heldAt = clock.songPosition;
  app.e.Step(300, kDt);  // five seconds: far past the miss rule
  EXPECT_FLOAT_EQ(clock.songPosition, heldAt);
  EXPECT_TRUE(app.GameIn(Game::State::Play));
  pause->Close(false);
  app.e.Step(1, kDt);
  EXPECT_NEAR(clock.songPosition - heldAt, kDt * clock.clipData->multiplier, 0.002f);
  EXPECT_FALSE(pause->gamePaused());
}

namespace {

// The labels on screen that tell the player of a save that failed.
std::vector<engine::Ref<engine::Label>> SaveProblemTexts(engine::World& world) {
  std::vector<engine::Ref<engine::Label>> shown;
  for (const engine::Ref<engine::Label>& label : world.FindObjectsOfType<engine::Label>())
    if (label->text().find("progress could not be saved") != std::string::npos) shown.push_back(label);
  return shown;
}

}  // namespace

// The config folder cannot be made (a plain file has its name), which fails every save the way a
// full or read-only disk does, for root too. The player is told on screen, once, whichever screen
// is up, with the folder to look at; after a save that works a new failure is told again.
TEST(ApplicationShell, AFailedSaveIsToldOnScreenOnceInPlayAndOnTheHomeScreen) {
  App app("shell_save_notice", 1);
  const std::filesystem::path config = app.e.folder() / "config";
  const auto blockSaving = [&] {
    std::filesystem::remove_all(config);
    std::ofstream(config) << "in the way";
  };
  blockSaving();
  app.Home()->OnNewGameClick();
  app.StepUntil([&] { return app.GameIn(Game::State::Failed); });  // no taps: the attempt fails and saves
  ASSERT_TRUE(app.GameIn(Game::State::Failed));
  auto shown = SaveProblemTexts(app.e.world());
  ASSERT_EQ(shown.size(), 1u) << "told in play";
  EXPECT_TRUE(shown[0]->node().activeInHierarchy());
  EXPECT_NE(shown[0]->text().find(config.string()), std::string::npos) << shown[0]->text();
  EXPECT_NE(shown[0]->text().find("free space"), std::string::npos) << shown[0]->text();

  app.PlayGame()->Quit();
  app.e.Step(2, kDt);
  ASSERT_EQ(SaveProblemTexts(app.e.world()).size(), 1u) << "still up on the home screen";
  app.e.Step(static_cast<int>(NoticeCanvas::kShowSeconds / kDt) + 2, kDt);
  EXPECT_TRUE(SaveProblemTexts(app.e.world()).empty()) << "gone by itself";
  app.Home()->ToggleMusic(false);
  app.e.Step(1, kDt);
  EXPECT_TRUE(SaveProblemTexts(app.e.world()).empty()) << "once: the same trouble is not told again";

  std::filesystem::remove(config);
  app.Home()->ToggleSound(false);  // this save works
  blockSaving();
  app.Home()->ToggleSound(true);
  app.e.Step(1, kDt);
  shown = SaveProblemTexts(app.e.world());
  ASSERT_EQ(shown.size(), 1u) << "a new failure after a save that worked, told on the home screen";
  EXPECT_TRUE(shown[0]->node().activeInHierarchy());
  for (const auto& image : shown[0]->node().root().GetComponentsInChildren<engine::Image>())
    EXPECT_FALSE(image->raycastTarget()) << "the notice catches no taps";
}
