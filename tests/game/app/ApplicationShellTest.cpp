/*
 * Runs the whole application on a headless engine, from its first scene through home screen, play,
 * pause and restart. App sets everything up; a test then calls button handlers directly, or
 * schedules touches, focus changes and a quit on the platform for a coming frame, and steps frames
 * to let them happen. State changes show within the call, while scene loads and removed nodes need
 * another step, so the place of each Step matters. The managers, user data and music plugin are
 * reached through statics, so the tests keep one App alive at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "game/app/CStateHome.h"
#include "game/app/CStateInit.h"
#include "game/app/CStatePlay.h"
#include "game/app/SceneManager.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/audio/SoundManager.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/GUIManager.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MenuLayout.h"
#include "game/ui/MessageBox.h"
#include "game/ui/NoticeCanvas.h"
#include "game/ui/PauseDialog.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

constexpr float kDt = 1.f / 60.f;

// Points into the source tree and not into the scratch folder, so a second engine can be started
// on the same levels.
std::filesystem::path TestResources() { return std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"; }

// The whole application on the headless backend, from the first scene, with the test levels.
class App {
 public:
  // The engine member is already built when this body runs. The silent music and the placeholder
  // song files are in place before any scene loads, user data is loaded before a level is set in
  // it, and the scenes are registered before the first is asked for. A maxLevel of 0 leaves the
  // fresh user data as it is; a higher one becomes both the current and the highest level.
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
  // The installed plugin outlives an App unless it is reset. This also undoes a recorder that a
  // test put in its place, and it runs before the engine member is destroyed.
  ~App() { MusicPlugin::Reset(); }

  StateMachine& Machine() { return *SceneManager::SM(); }
  bool InState(SceneManager::State s) { return Machine().currentState->stateID() == EnumKey(s); }
  // Returns a plain pointer, null while there is no home canvas, so it should be fetched again
  // after a step that may hide or replace the canvas.
  HomeCanvas* Home() { return GUIManager::Instance()->GetHomeScene().homeCanvas().get(); }
  engine::Ref<Game> PlayGame() { return e.world().FindObjectOfType<Game>(); }
  // False while no play scene is loaded, so it can be polled from the moment a level is chosen.
  bool GameIn(Game::State s) {
    auto game = PlayGame();
    return game && game->StateManager()->CurrentStateId() == StateId(s);
  }
  // Tests the condition before each step, so one that already holds costs no frame. Reaching the
  // limit is not reported as a failure: callers assert the state they waited for. The default
  // limit is 8000 / 60, about 133 seconds of game time.
  int StepUntil(const std::function<bool()>& done, int limit = 8000) {
    int frames = 0;
    while (!done() && frames++ < limit) e.Step(1, kDt);
    return frames;
  }
  // One finger on each control, all down in the next frame and all up in the one after: a
  // two-finger tap releases its buttons in the same frame, in the order given.
  void TapTogether(const std::vector<engine::Node*>& controls) {
    const engine::Vec2 screen = e.platform().renderer().screenSize();
    // Taps are scheduled for the frame about to run; the two steps at the end cover the press and
    // the release.
    const std::int64_t frame = e.platform().frame() + 1;
    int finger = 0;
    // Each entry gets its own finger, so the same control may be listed twice. An ASSERT here
    // leaves only this helper; the calling test goes on.
    for (engine::Node* control : controls) {
      ASSERT_TRUE(control);
      auto rect = engine::UiSystem::ScreenRectOf(*control, screen);
      ASSERT_TRUE(rect) << control->name();
      e.platform().TapAt(frame, {rect->x + rect->width / 2, rect->y + rect->height / 2}, finger++);
    }
    e.Step(2, kDt);
  }
  engine::Node* InGame(const std::string& path) {
    auto game = PlayGame();
    return game ? game->ingameUIController->node().Find(path).get() : nullptr;
  }
  engine::Node* OnHome(const std::string& path) { return Home() ? Home()->node().Find(path).get() : nullptr; }
  // Reads the running engine's preferences, not the file; -1 stands for a key that is not there.
  int Saved(const char* key) { return e.engine().prefs().GetInt(key, -1); }

  GameTestEngine e;
};

}  // namespace

TEST(ApplicationShell, StartUpPassesThroughInitToHomeOverTheEmptyScene) {
  App app("shell_start");
  StateMachine& sm = app.Machine();
  // Init moves on to Home by itself within the two frames App steps, which leaves both on the
  // stack. The size is asserted because the next checks index into it.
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

// The button depends on the highest level reached: hidden at 0 and shown from 1 on. Each round
// uses a folder of its own, so no progress carries over.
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
    int currentBefore = -1;  // the stored current level when it is not the highest
  };
  // Continue plays the highest level, also when the stored current one is lower (2 against 5). A
  // new game plays level 0 and keeps the highest at 5. Picking 9 from the list when 3 was the
  // highest raises the highest to 9.
  const Case cases[] = {
      {"continue", 5, [](HomeCanvas& h) { h.btnResume->Click(); }, 5, 5},
      {"continue_highest", 5, [](HomeCanvas& h) { h.btnResume->Click(); }, 5, 5, 2},
      {"new_game", 5, [](HomeCanvas& h) { h.OnNewGameClick(); }, 0, 5},
      {"list", 3, [](HomeCanvas& h) { h.levelList->SetValue(9); h.OnPlayClick(h.levelList.get()); }, 9, 9},
  };
  for (const Case& c : cases) {
    App app(std::string("shell_choice_") + c.name, c.maxLevel);
    // Comes after App has set the highest level; setting a lower current level does not bring the
    // highest down.
    if (c.currentBefore >= 0) UserData::GetInstance().SetCurrentLevel(c.currentBefore);
    c.click(*app.Home());
    // The state and the user data change within the click. The scene is checked only after the
    // step below, when the load has taken place.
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
  // The qualified name calls GUIController's own Show, which reports false when a canvas is
  // already up.
  EXPECT_FALSE(home.GUIController::Show()) << "already shown";
  // Hiding lets go of the template at once, but the canvas itself is gone only after the next
  // frame, when the reference to it turns empty.
  home.Hide();
  EXPECT_FALSE(home.templateLoaded());
  app.e.Step(1, kDt);
  EXPECT_FALSE(first);
  home.Hide();  // nothing shown: nothing happens
  EXPECT_TRUE(home.Show());
  EXPECT_TRUE(home.templateLoaded());
  EXPECT_TRUE(home.canvasInstance());
}

// The newcomer gives way: its node is gone a frame later, its reference reads as empty, and
// Instance() still returns the first manager.
TEST(ApplicationShell, ASecondGUIManagerRemovesItsOwnNode) {
  App app("shell_second_gui");
  engine::Ref<GUIManager> first = GUIManager::Instance();
  engine::Ref<engine::Node> second = app.e.world().CreateNode("GUIManager2");
  second->AddComponent<GUIManager>();
  app.e.Step(1, kDt);
  EXPECT_FALSE(second);
  EXPECT_EQ(GUIManager::Instance(), first);
}

// A second Show reuses the canvas already up and replaces its text, so just one message box canvas
// exists. The callback runs within the click, and the box is hidden by the following frame.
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
  // The first Show creates the canvas, so that its labels can be taken away; the second Show finds
  // the same canvas without them and must still put the box up.
  box.Show();
  box.shownCanvas()->m_TitleText = nullptr;
  box.shownCanvas()->m_MessageText = nullptr;
  engine::LogCapture log;
  box.Show("t", "m");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Title Text is lost reference."));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Message Text is lost reference."));
  EXPECT_TRUE(box.isShown());
}

// Quit switches the machine to Home within the call, while the play scene leaves with the next
// frame. The stack holds four entries by then: Init, Home, Play and Home again.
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
  // Shares ownership of the scratch folder, which would otherwise be removed with the App at the
  // end of the block, before the second start could read it.
  std::shared_ptr<const pivot::testing::ScratchFolder> kept;
  {
    App app("shell_end_to_end", 0, /*autoplay=*/true);
    kept = app.e.KeepFolder();
    folder = app.e.folder();
    EXPECT_FALSE(app.Home()->btnResume->node().activeSelf());
    app.Home()->levelList->SetValue(1);
    app.Home()->OnPlayClick(app.Home()->levelList.get());
    app.StepUntil([&] { return app.GameIn(Game::State::Won); });
    ASSERT_TRUE(app.GameIn(Game::State::Won));
    // The panel appears some time after the win, so the test allows it up to 300 frames, five
    // seconds.
    app.StepUntil([&] { return app.PlayGame()->ingameUIController->levelCompletedUI->node().activeSelf(); }, 300);
    app.PlayGame()->ingameUIController->OnNextLevelClick();
    // The next level is stored within the click, before its load turns out to have no data. That
    // is why the second start finds 2 as the current and the highest level.
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 2);
    MessageBox& box = GUIManager::Instance()->GetMessageBox();
    app.StepUntil([&] { return box.isShown(); }, 600);
    ASSERT_TRUE(box.isShown()) << "level 2 is missing from the test data";
    box.shownCanvas()->OnOKClick();
    app.e.Step(2, kDt);
    EXPECT_TRUE(app.InState(SceneManager::State::Home));
    EXPECT_EQ(app.e.world().activeSceneName(), "Empty");
  }
  // The same four folders that GameTestEngine set up, so this engine reads the files the first one
  // wrote.
  engine::EngineOptions options;
  options.paths = {folder / "data", folder / "config", TestResources(), folder / "streaming"};
  engine::Engine second(std::make_unique<engine::HeadlessPlatform>(), options);
  // Loaded after the second engine exists and before its scenes start, the same order as in App.
  UserData& user = UserData::LoadUserData();
  EXPECT_EQ(user.CurrentLevel(), 2);
  EXPECT_EQ(user.MaxLevel(), 2);
  RegisterApplicationScenes(second.world());
  second.world().LoadScene(kStartSceneName);
  second.StepFrames(2, kDt);
  EXPECT_TRUE(GUIManager::Instance()->GetHomeScene().homeCanvas()->btnResume->node().activeSelf());
}

// A win is on disk the moment the level is won, before any button: its record and the next
// level opened. Whether the player then goes home or closes the window, the next start finds
// both, and the level list marks the level won.
TEST(ApplicationShell, AWinIsKeptWhetherThePlayerGoesHomeOrClosesTheWindow) {
  enum class After { Home, CloseTheWindow };
  struct Case {
    const char* name;
    After after;
  };
  const Case cases[] = {{"home", After::Home}, {"close", After::CloseTheWindow}};
  for (const Case& c : cases) {
    std::filesystem::path folder;
    std::shared_ptr<const pivot::testing::ScratchFolder> kept;
    {
      App app(std::string("shell_win_kept_") + c.name, 0, /*autoplay=*/true);
      kept = app.e.KeepFolder();
      folder = app.e.folder();
      app.Home()->levelList->SetValue(1);
      app.Home()->OnPlayClick(app.Home()->levelList.get());
      app.StepUntil([&] { return app.GameIn(Game::State::Won); });
      ASSERT_TRUE(app.GameIn(Game::State::Won)) << c.name;
      // A separate Prefs object reads the file itself, where the engine's own would also show
      // values not yet written. No frame is stepped between seeing the win and this read.
      engine::Prefs onDisk(app.e.engine().prefs().file());
      EXPECT_EQ(onDisk.GetInt("won_1", -1), 1) << c.name;
      EXPECT_EQ(onDisk.GetInt("best_percent_1", -1), 100) << c.name;
      EXPECT_TRUE(onDisk.HasKey("best_accuracy_1")) << c.name;
      EXPECT_EQ(onDisk.GetInt(UserData::KEY_MAX_LEVEL, -1), 2) << c.name << ": the next level is open";
      EXPECT_EQ(onDisk.GetInt(UserData::KEY_CUR_LEVEL, -1), 1) << c.name << ": the level picked";
      if (c.after == After::Home) {
        app.PlayGame()->Quit();
        app.e.Step(2, kDt);
        EXPECT_TRUE(app.InState(SceneManager::State::Home)) << c.name;
      } else {
        // Closing the window is scheduled on the platform like any other event and arrives with
        // the next frame; the engine then reports that a quit was requested.
        app.e.platform().QuitAt(app.e.platform().frame() + 1);
        app.e.Step(2, kDt);
        EXPECT_TRUE(app.e.engine().quitRequested()) << c.name;
      }
    }
    engine::EngineOptions options;
    options.paths = {folder / "data", folder / "config", TestResources(), folder / "streaming"};
    engine::Engine second(std::make_unique<engine::HeadlessPlatform>(), options);
    UserData& user = UserData::LoadUserData();
    EXPECT_TRUE(user.BestOf(1).won) << c.name;
    EXPECT_EQ(user.BestOf(1).percent, 100) << c.name;
    // Level 0 was not played in this run, so the win must be recorded for level 1 alone.
    EXPECT_FALSE(user.BestOf(0).won) << c.name;
    EXPECT_EQ(user.MaxLevel(), 2) << c.name;
    EXPECT_EQ(user.CurrentLevel(), 1) << c.name;
    RegisterApplicationScenes(second.world());
    second.world().LoadScene(kStartSceneName);
    second.StepFrames(2, kDt);
    HomeCanvas* home = GUIManager::Instance()->GetHomeScene().homeCanvas().get();
    ASSERT_TRUE(home && home->levelList) << c.name;
    EXPECT_TRUE(home->btnResume->node().activeSelf()) << c.name;
    const std::vector<std::string>& rows = home->levelList->options();
    // Asserted because rows 0 and 1 are indexed below; row n stands for level n.
    ASSERT_EQ(rows.size(), 17u) << c.name;
    // rfind with position 0 looks only at the start of the text, so this checks that the row
    // begins with the mark.
    EXPECT_EQ(rows[1].rfind(HomeCanvas::kWonMark, 0), 0u) << c.name << ": " << rows[1];
    EXPECT_NE(rows[1].find("1 Turns"), std::string::npos) << c.name << ": " << rows[1];
    EXPECT_NE(rows[1].find("100%"), std::string::npos) << c.name << ": " << rows[1];
    EXPECT_EQ(rows[0].find(HomeCanvas::kWonMark), std::string::npos) << c.name << ": " << rows[0];
  }
}

// A failure is on disk as it ends: the percent reached, kept as the best only when it betters it,
// and no won mark.
TEST(ApplicationShell, AFailureKeepsThePercentReachedOnlyWhenItBettersTheBest) {
  struct Case {
    const char* name;
    int bestBefore;  // 0: none
  };
  // The first case must store whatever was reached, the second must keep the 99 recorded
  // beforehand.
  const Case cases[] = {{"first_attempt", 0}, {"after_a_better_one", 99}};
  for (const Case& c : cases) {
    App app(std::string("shell_failure_kept_") + c.name);
    // An attempt without an accuracy, so neither a win nor an accuracy key is written and the
    // checks for their absence below hold for both cases.
    if (c.bestBefore > 0) UserData::GetInstance().RecordAttempt(1, c.bestBefore, std::nullopt);
    app.Home()->levelList->SetValue(1);
    app.Home()->OnPlayClick(app.Home()->levelList.get());
    app.StepUntil([&] { return app.GameIn(Game::State::Failed); });  // nobody taps
    ASSERT_TRUE(app.GameIn(Game::State::Failed)) << c.name;
    const int reached = app.PlayGame()->attemptResult.PercentReached();
    // Keeps the second case meaningful: only a result below 99 can show that a worse attempt
    // leaves the best alone.
    ASSERT_LT(reached, 99) << c.name;
    engine::Prefs onDisk(app.e.engine().prefs().file());
    EXPECT_EQ(onDisk.GetInt("best_percent_1", -1), c.bestBefore > 0 ? c.bestBefore : reached) << c.name;
    EXPECT_FALSE(onDisk.HasKey("won_1")) << c.name;
    EXPECT_FALSE(onDisk.HasKey("best_accuracy_1")) << c.name;
    // The 1 comes from picking level 1 on the list; a win would have made it 2.
    EXPECT_EQ(onDisk.GetInt(UserData::KEY_MAX_LEVEL, -1), 1) << c.name << ": a failure opens nothing";
  }
}

namespace {
// Kept at namespace scope because the recording functions capture nothing. It is shared between
// tests, so each one clears it before installing the recorder.
std::vector<std::string> g_musicCalls;

// Starts from the silent plugin, so the functions not replaced here stay usable while Play and
// Pause only leave a note.
MusicPluginApi RecordingMusic() {
  MusicPluginApi api = MusicPluginApi::Silent();
  api.Play = [] { g_musicCalls.push_back("Play"); };
  api.Pause = [] { g_musicCalls.push_back("Pause"); };
  return api;
}

// The audio clock in seconds, which the count-in is measured against.
double DspNow(App& app) { return app.e.engine().audio().dspTime(); }
}  // namespace

// The pause dialog holds the game; closing it counts in two beats at the song's tempo, a tick on
// each of the song's beats leading to the held position, the dots and the song still and no taps
// taken; in the frame that ends the count-in the position still stands, and from the next one it
// moves on from where it stood. The auto player then wins the level: no beat was lost.
TEST(ApplicationShell, ThePauseDialogHoldsTheGameAndClosingItContinuesInStep) {
  App app("shell_pause", 1, /*autoplay=*/true);
  app.Home()->OnNewGameClick();
  // Waits until some beats have passed, so that the pause falls in the middle of the song. The
  // wait could also run out, hence the assert after it.
  app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 6; });
  ASSERT_TRUE(app.GameIn(Game::State::Play)) << "the level is still being played";
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  engine::Ref<SoundManager> sounds = SoundManager::Instance(app.e.world());
  ASSERT_FALSE(sounds->m_clips.empty());
  // Swaps in a clip the test can recognise by its pointer. It lasts 4800 / 48000 = 0.1 seconds,
  // about six frames, so it is still sounding when looked for after the step that started it.
  sounds->m_clips[PauseDialog::kCountInClick] = engine::AudioClip::Create("tick", 1, 48000, std::vector<float>(4800, 0.5f));
  engine::LogCapture log;
  pause->Open();
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Application Paused")) << "the application-pause path";
  Conductor& clock = *app.PlayGame()->m_conductor;
  GameStateManager& states = *app.PlayGame()->StateManager();
  const float heldAt = clock.Position();
  app.e.Step(300, kDt);  // five seconds: far past the miss rule
  EXPECT_FLOAT_EQ(clock.Position(), heldAt);
  EXPECT_TRUE(app.GameIn(Game::State::Play));

  std::vector<double> clicks;
  // Joined only after the pause, so the list holds just the ticks of the count-in that follows.
  clock.onCountInBeat.Join([&](Conductor*) { clicks.push_back(DspNow(app)); });
  const engine::AudioClipPtr tick = sounds->m_clips[PauseDialog::kCountInClick];
  auto tickIsHeard = [&] { return sounds->m_audioSource->isPlaying() && sounds->m_audioSource->clip() == tick; };
  pause->Close(false);
  // The pause counts as over as soon as the dialog closes, although the song and the taps still
  // wait for the count-in.
  EXPECT_FALSE(pause->gamePaused());
  const double start = DspNow(app);
  const float crotchet = clock.Crotchet(), multiplier = clock.SongData()->multiplier;
  // The song position runs multiplier times as fast as real time, so a beat lasts crotchet /
  // multiplier seconds: 0.5 at a multiplier of 1.25 is 0.4 seconds.
  const double beat = crotchet / multiplier;
  const double end = start + 2 * beat;
  int frames = 0;
  // The audio clock decides when the count-in is over; the frame limit only ends the loop should
  // that clock stand still. The play states are checked before each step and the position after
  // it, so the last round covers the frame that ends the count-in.
  while (DspNow(app) < end && frames < 600) {
    EXPECT_FALSE(states.IsPlaying()) << "no taps during the count-in, frame " << frames;
    const size_t ticksBefore = clicks.size();
    app.e.Step(1, kDt);
    ++frames;
    EXPECT_EQ(clock.Position(), heldAt) << "count-in frame " << frames;
    if (clicks.size() > ticksBefore) {
      EXPECT_TRUE(tickIsHeard()) << "the tick of frame " << frames;
    }
  }
  // The end falls somewhere within a frame, so the count may be off by one.
  EXPECT_NEAR(frames, 2 * beat / kDt, 1.0) << "two beats of count-in";
  EXPECT_TRUE(states.IsPlaying()) << "taps are taken from the frame that ends the count-in";
  // The ticks fall on the song's beats: the last one as far before the end as the held position
  // is past its beat, the first one beat before it; each in the first frame at or after its time.
  const double lastTick = end - std::fmod(static_cast<double>(heldAt), crotchet) / multiplier;
  // With a crotchet of 0.5, a multiplier of 1 and a held position of 3.1, the position is 0.1 past
  // its beat, so the ticks are due 0.6 and 0.1 seconds before the end.
  ASSERT_EQ(clicks.size(), 2u);
  const double expected[] = {lastTick - beat, lastTick};
  for (int i = 0; i < 2; ++i) {
    // Ticks are noticed once a frame, so one may come up to a frame late but not early; the small
    // allowance is for rounding.
    EXPECT_GE(clicks[i], expected[i] - 1e-6) << "tick " << i;
    EXPECT_LT(clicks[i], expected[i] + kDt) << "tick " << i;
  }
  app.e.Step(1, kDt);
  EXPECT_NEAR(clock.Position() - heldAt, kDt * multiplier, 1e-4f) << "one frame on from where it stood";
  // Waits for either ending, so a lost level stops the wait at once and fails the check below, not
  // after the whole limit.
  app.StepUntil([&] { return app.GameIn(Game::State::Won) || app.GameIn(Game::State::Failed); });
  EXPECT_TRUE(app.GameIn(Game::State::Won));
  EXPECT_FALSE(app.PlayGame()->failed);
}

// Losing the focus during play opens the pause dialog; the game stays paused after the focus
// comes back, until Continue, then counts in and plays on to the win. Losing it again during the
// count-in opens the dialog again.
TEST(ApplicationShell, LosingTheFocusDuringPlayOpensThePauseDialogAndTheLevelWaitsForContinue) {
  App app("shell_focus_play", 1, /*autoplay=*/true);
  app.Home()->OnNewGameClick();
  app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 6; });
  ASSERT_TRUE(app.GameIn(Game::State::Play)) << "the level is still being played";
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  Conductor& clock = *app.PlayGame()->m_conductor;
  // Both focus changes are scheduled from one frame number, 60 frames apart, before any step is
  // taken. The single step that follows takes in only the loss.
  const std::int64_t now = app.e.platform().frame();
  app.e.platform().PauseAt(now + 1, true);
  app.e.platform().PauseAt(now + 61, false);  // a second away
  app.e.Step(1, kDt);
  EXPECT_TRUE(pause->isOpen());
  EXPECT_TRUE(pause->gamePaused());
  const float heldAt = clock.Position();
  app.e.Step(600, kDt);  // ten seconds, the focus back for nine of them
  EXPECT_TRUE(pause->isOpen()) << "the dialog stays until the player continues";
  EXPECT_EQ(clock.Position(), heldAt);
  EXPECT_FALSE(clock.IsPlaying());
  EXPECT_TRUE(app.GameIn(Game::State::Play));

  pause->Close(false);
  // Ten frames, a sixth of a second, should leave the count-in still running; the assert makes
  // sure of it before the second loss is scheduled.
  app.e.Step(10, kDt);
  ASSERT_TRUE(clock.IsCountingIn());
  app.e.platform().PauseAt(app.e.platform().frame() + 1, true);
  app.e.platform().PauseAt(app.e.platform().frame() + 31, false);
  app.e.Step(1, kDt);
  EXPECT_TRUE(pause->isOpen()) << "a focus loss during the count-in pauses again";
  EXPECT_FALSE(clock.IsCountingIn());
  app.e.Step(300, kDt);
  // Still the position of the first pause: a count-in that is broken off does not move the song.
  EXPECT_EQ(clock.Position(), heldAt);

  pause->Close(false);
  EXPECT_TRUE(clock.IsCountingIn());
  app.StepUntil([&] { return app.GameIn(Game::State::Won) || app.GameIn(Game::State::Failed); });
  EXPECT_TRUE(app.GameIn(Game::State::Won));
  EXPECT_FALSE(app.PlayGame()->failed);
}

// A focus loss on the home screen, or while the pause dialog is already up, changes nothing: no
// dialog on the home screen, no second pause, nothing resumed when the focus comes back.
TEST(ApplicationShell, LosingTheFocusOnTheHomeScreenOrInThePauseDialogChangesNothing) {
  App app("shell_focus_elsewhere", 1);
  engine::LogCapture log;
  app.e.platform().PauseAt(app.e.platform().frame() + 1, true);
  app.e.platform().PauseAt(app.e.platform().frame() + 20, false);
  // Forty frames cover both the loss and the return of the focus, which comes at the twentieth.
  app.e.Step(40, kDt);
  EXPECT_TRUE(app.InState(SceneManager::State::Home));
  EXPECT_TRUE(GUIManager::Instance()->GetHomeScene().isShown());
  EXPECT_FALSE(app.e.world().FindObjectOfType<PauseDialog>(true)) << "no play scene under the home screen";
  EXPECT_FALSE(log.Has(engine::LogLevel::Error, ""));

  app.Home()->OnNewGameClick();
  app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 1; });
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  pause->Open();
  app.e.Step(30, kDt);
  Conductor& clock = *app.PlayGame()->m_conductor;
  const float heldAt = clock.Position();
  // The recorder goes in once the dialog is up, so it notes only what the focus changes cause. A
  // Play among the notes would mean that the returning focus had started the music under the open
  // dialog.
  g_musicCalls.clear();
  MusicPlugin::Install(RecordingMusic());
  app.e.platform().PauseAt(app.e.platform().frame() + 1, true);
  app.e.platform().PauseAt(app.e.platform().frame() + 31, false);
  app.e.Step(120, kDt);
  EXPECT_TRUE(pause->isOpen());
  EXPECT_TRUE(pause->gamePaused());
  EXPECT_EQ(clock.Position(), heldAt);
  EXPECT_FALSE(clock.IsCountingIn());
  EXPECT_FALSE(app.PlayGame()->StateManager()->IsPlaying());
  EXPECT_EQ(std::count(g_musicCalls.begin(), g_musicCalls.end(), "Play"), 0) << "the music was resumed";
  // Shows that the focus changes have not used up the pause: closing the dialog still leads to the
  // usual count-in.
  pause->Close(false);
  EXPECT_TRUE(clock.IsCountingIn()) << "Continue still counts in";
}

// A two-finger tap releases two buttons in one frame. Each panel acts once, and one frame starts
// one navigation at most: the first button released wins, whatever the pair.
TEST(ApplicationShell, TwoButtonsReleasedInOneFrameActOnceAndTheFirstWins) {
  namespace names = pivot::ingame_canvas;
  const std::string next = std::string(names::kCompletedPanel) + "/" + names::kNextLevelButton;
  const std::string completedHome = std::string(names::kCompletedPanel) + "/" + names::kCompletedHomeButton;
  const std::string retry = std::string(names::kRetryPanel) + "/" + names::kRetryButton;
  const std::string retryHome = std::string(names::kRetryPanel) + "/" + names::kRetryHomeButton;
  struct Case {
    const char* name;
    bool win;  // the level-complete panel; else a failed attempt and the retry panel
    std::string first, second;
    bool endsHome;
    int levelAfter;  // the stored current level, and the level playing when not home
  };
  // A new game starts at level 0, so a Next that wins leaves 1, while Home and Retry leave 0.
  // Pairs of the same button check that the level is not raised twice or the retry started twice.
  const Case cases[] = {
      {"next_next", true, next, next, false, 1},
      {"home_next", true, completedHome, next, true, 0},
      {"next_home", true, next, completedHome, false, 1},
      {"home_retry", false, retryHome, retry, true, 0},
      {"retry_home", false, retry, retryHome, false, 0},
      {"retry_retry", false, retry, retry, false, 0},
  };
  for (const Case& c : cases) {
    // The auto player is on for the winning cases only; without taps the attempt fails and brings
    // up the retry panel.
    App app(std::string("shell_two_fingers_") + c.name, 0, /*autoplay=*/c.win);
    app.Home()->OnNewGameClick();
    app.StepUntil([&] { return app.GameIn(c.win ? Game::State::Won : Game::State::Failed); });
    engine::Ref<IngameUI> ui = app.PlayGame()->ingameUIController;
    engine::Ref<engine::Panel> panel = c.win ? ui->levelCompletedUI : ui->retryLevelUI;
    // Waits for the panel to be fully faded in before tapping, not merely switched on.
    app.StepUntil([&] { return panel->node().activeSelf() && panel->alpha() >= 1; }, 600);
    ASSERT_TRUE(panel->node().activeSelf()) << c.name;
    // Held across the tap because the reference turns empty when its scene goes, which tells a
    // fresh load from the old game carrying on.
    engine::Ref<Game> before = app.PlayGame();

    engine::LogCapture log;
    app.TapTogether({app.InGame(c.first), app.InGame(c.second)});
    app.e.Step(30, kDt);  // the retry panel acts once it has faded out

    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), c.levelAfter) << c.name;
    if (c.win && !c.endsHome) {
      EXPECT_EQ(app.Saved(UserData::KEY_CUR_LEVEL), c.levelAfter) << c.name;
      EXPECT_EQ(app.Saved(UserData::KEY_MAX_LEVEL), c.levelAfter) << c.name;
    } else {
      // The key may be absent (-1) or hold 0 here, so the check only excludes the 1 that a Next
      // would have stored.
      EXPECT_NE(app.Saved(UserData::KEY_CUR_LEVEL), 1) << c.name << ": no level was raised";
    }
    EXPECT_EQ(app.InState(SceneManager::State::Home), c.endsHome) << c.name;
    EXPECT_EQ(GUIManager::Instance()->GetHomeScene().isShown(), c.endsHome) << c.name;
    if (c.endsHome) {
      EXPECT_EQ(app.e.world().activeSceneName(), "Empty") << c.name;
      EXPECT_FALSE(app.PlayGame()) << c.name << ": no level plays under the home screen";
    } else {
      EXPECT_EQ(app.e.world().activeSceneName(), Game::kSceneName) << c.name;
      EXPECT_FALSE(before) << c.name << ": the scene was loaded again";
      engine::Ref<Game> after = app.PlayGame();
      // Records a failure without leaving the test, so the remaining pairs still run.
      if (after && after->Data().levelData) {
        EXPECT_EQ(after->Data().levelData->level, c.levelAfter) << c.name;
      } else {
        ADD_FAILURE() << c.name << ": level " << c.levelAfter << " (in the test data) is not playing";
      }
    }
    // The second release must have arrived and been turned down. Without this line a tap that hit
    // nothing would pass as well.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ignored")) << c.name;
  }
}

TEST(ApplicationShell, TwoHomeScreenButtonsInOneFramePlayTheLevelOfTheFirst) {
  namespace names = pivot::home_canvas;
  const std::string newGame = std::string(names::kHomePanel) + "/" + names::kNewGameButton;
  const std::string resume = std::string(names::kHomePanel) + "/" + names::kResumeButton;
  struct Case {
    const char* name;
    std::string first, second;
    int played;
  };
  // The highest level is 1, so Continue plays 1 and a new game plays 0; the level played tells
  // which button won.
  const Case cases[] = {{"new_then_continue", newGame, resume, 0}, {"continue_then_new", resume, newGame, 1}};
  for (const Case& c : cases) {
    App app(std::string("shell_two_home_buttons_") + c.name, 1);
    // Sets the stored level to 0, so that the 1 expected after Continue cannot be left over from
    // the setup.
    UserData::GetInstance().SetCurrentLevel(0);
    app.TapTogether({app.OnHome(c.first), app.OnHome(c.second)});
    EXPECT_TRUE(app.InState(SceneManager::State::Play)) << c.name;
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), c.played) << c.name;
    EXPECT_EQ(UserData::GetInstance().MaxLevel(), 1) << c.name;
    ASSERT_TRUE(app.PlayGame()) << c.name;
    ASSERT_TRUE(app.PlayGame()->Data().levelData) << c.name;
    EXPECT_EQ(app.PlayGame()->Data().levelData->level, c.played) << c.name;
  }
}

// The pause dialog's home leaves a paused game for the home screen: the game is not resumed on
// the way, not even for the moment between the dialog closing and the scene going.
TEST(ApplicationShell, ThePauseDialogsHomeGoesHomeWithoutResumingTheGame) {
  App app("shell_pause_home", 1);
  app.Home()->OnNewGameClick();
  app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 1; });
  engine::Ref<Game> game = app.PlayGame();
  engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  pause->Open();
  app.e.Step(30, kDt);
  g_musicCalls.clear();
  MusicPlugin::Install(RecordingMusic());
  // Both start as true, so the test also fails if onQuit is not raised at all.
  bool clockRanWhenLeaving = true, statesRanWhenLeaving = true;
  // Takes its reading at the moment of leaving, while the game still exists. After the scene has
  // gone there would be nothing left to ask.
  game->ingameUIController->onQuit.Join([&] {
    clockRanWhenLeaving = game->m_conductor->IsPlaying();
    statesRanWhenLeaving = game->StateManager()->IsPlaying();
  });
  pause->OnHomeClicked();
  // The reference turns empty when the play scene is gone; 120 frames allow two seconds for that.
  app.StepUntil([&] { return !game; }, 120);
  EXPECT_TRUE(app.InState(SceneManager::State::Home));
  EXPECT_EQ(app.e.world().activeSceneName(), "Empty");
  EXPECT_FALSE(clockRanWhenLeaving) << "the music clock was started again";
  EXPECT_FALSE(statesRanWhenLeaving) << "the play states were started again";
  EXPECT_EQ(std::count(g_musicCalls.begin(), g_musicCalls.end(), "Play"), 0) << "the music was resumed";
}

TEST(ApplicationShell, ThePauseDialogsContinueAndHomeInOneFrameDoWhatTheFirstSays) {
  namespace names = pivot::ingame_canvas;
  // Both buttons sit in the dialog's window, and the path starts at the in-game canvas's node,
  // where InGame begins its search.
  const std::string window = std::string(names::kPauseDialog) + "/" + MenuLayout::kWindowName + "/";
  const std::string resume = window + names::kContinueButton;
  const std::string home = window + names::kPauseHomeButton;
  struct Case {
    const char* name;
    std::string first, second;
    bool endsHome;
  };
  // Continue first must leave the game running on the play screen; Home first must end it, with
  // the later Continue having no effect.
  const Case cases[] = {{"continue_home", resume, home, false}, {"home_continue", home, resume, true}};
  for (const Case& c : cases) {
    App app(std::string("shell_pause_two_") + c.name, 1);
    app.Home()->OnNewGameClick();
    app.StepUntil([&] { return app.GameIn(Game::State::Play) && app.PlayGame()->m_conductor->BeatCount() >= 1; });
    engine::Ref<PauseDialog> pause = app.e.world().FindObjectOfType<PauseDialog>(true);
    ASSERT_TRUE(pause) << c.name;
    pause->Open();
    app.e.Step(30, kDt);
    // The dialog has been open for half a second by now. The further 30 frames give the closing or
    // the way home time to finish.
    app.TapTogether({app.InGame(c.first), app.InGame(c.second)});
    app.e.Step(30, kDt);
    EXPECT_EQ(app.InState(SceneManager::State::Home), c.endsHome) << c.name;
    if (!c.endsHome) {
      ASSERT_TRUE(app.PlayGame()) << c.name;
      EXPECT_FALSE(pause->isOpen()) << c.name;
      EXPECT_FALSE(pause->gamePaused()) << c.name << ": the game goes on";
    } else {
      EXPECT_FALSE(app.PlayGame()) << c.name;
    }
  }
}

// The canvas is still there right after the first click, so a second one can reach it and has to
// be turned down. The guard lasts for one showing: after another Show the callback runs again,
// which makes the count 2.
TEST(ApplicationShell, TwoFingersOnTheMessageBoxOkRunItsCallbackOnce) {
  App app("shell_message_box_twice");
  MessageBox& box = GUIManager::Instance()->GetMessageBox();
  int oks = 0;
  box.m_OnOk = [&oks] { ++oks; };
  box.Show("Title", "message");
  engine::LogCapture log;
  box.shownCanvas()->OnOKClick();
  box.shownCanvas()->OnOKClick();
  EXPECT_EQ(oks, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OK is ignored"));
  app.e.Step(1, kDt);
  EXPECT_FALSE(box.isShown());
  box.Show("Again", "a new showing");
  box.shownCanvas()->OnOKClick();
  EXPECT_EQ(oks, 2);
}

namespace {

// The labels on screen that tell the player of a save that failed.
std::vector<engine::Ref<engine::Label>> SaveProblemTexts(engine::World& world) {
  // Looks for a fixed part of the wording, so the folder and the advice in the text may vary.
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
  // Removes the folder with all it holds, then puts a plain file under its name. It is called only
  // after App has started, so the start itself is not disturbed.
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
  // The notice is not tied to the play scene: it stays up when Quit takes that scene away.
  ASSERT_EQ(SaveProblemTexts(app.e.world()).size(), 1u) << "still up on the home screen";
  // The cast drops a fraction of a frame; the two extra frames make up for it and let the notice's
  // removal take place.
  app.e.Step(static_cast<int>(NoticeCanvas::kShowSeconds / kDt) + 2, kDt);
  EXPECT_TRUE(SaveProblemTexts(app.e.world()).empty()) << "gone by itself";
  // Each toggle saves. This save fails for the same reason as before, so it checks that the
  // repeated failure stays quiet.
  app.Home()->ToggleMusic(false);
  app.e.Step(1, kDt);
  EXPECT_TRUE(SaveProblemTexts(app.e.world()).empty()) << "once: the same trouble is not told again";

  // With the plain file out of the way the next save can make the folder again. That success is
  // what allows the next failure to be told.
  std::filesystem::remove(config);
  app.Home()->ToggleSound(false);  // this save works
  blockSaving();
  app.Home()->ToggleSound(true);
  app.e.Step(1, kDt);
  shown = SaveProblemTexts(app.e.world());
  ASSERT_EQ(shown.size(), 1u) << "a new failure after a save that worked, told on the home screen";
  EXPECT_TRUE(shown[0]->node().activeInHierarchy());
  // Starts from the root of the notice, so its background is covered as well as the label: an
  // image that took taps would block the buttons beneath it.
  for (const auto& image : shown[0]->node().root().GetComponentsInChildren<engine::Image>())
    EXPECT_FALSE(image->raycastTarget()) << "the notice catches no taps";
}
