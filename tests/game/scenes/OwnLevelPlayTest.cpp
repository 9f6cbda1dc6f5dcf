// An own level in the whole application, on the headless backend: a song the test makes is added
// through My songs (dropped on the window, or typed into Add a song), made by the real maker,
// listed, and played from its row with the auto player. Its attempts go to its own records under
// its id and never to packaged level 0's (nor to the progress); the end panel offers no next
// level; Retry plays the same own level again; Home goes back to My songs, which shows the new
// best. A song too fast to play is offered at half its tempo, and the level is made at that.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "game/app/EnumKey.h"
#include "game/app/SceneManager.h"
#include "game/app/StateMachine.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/play/AutoPlayer.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/IngameUI.h"
#include "game/ui/MySongsLayout.h"
#include "tests/game/GameTestEngine.h"
#include "tests/game/OwnSongTestSongs.h"

using namespace pivot;
namespace fs = std::filesystem;
using gametest::Beat;
using gametest::TestSong;

namespace {

// One frame lasts 1/60 s, so the step limits below read as game time: 6000 frames are 100 s, 600
// are 10 s and 120 are 2 s.
constexpr float kDt = 1.f / 60.f;
const std::string kScreen = my_songs::kScreen;

// A rig built anew in each test: the constructor stores some packaged progress and opens the
// application on My songs, the helpers click and step frames, and ExpectPackagedProgressUntouched
// compares the stored progress with the constructor's numbers at the end. Change the numbers in
// both places together.
class OwnLevelApp {
 public:
  // The order matters: the silent music plugin and the saved progress are in place before
  // StartApplication, so the application starts with both.
  OwnLevelApp() {
    MusicPlugin::Install(MusicPluginApi::Silent());
    UserData& user = UserData::LoadUserData();
    // Packaged progress to hold against: level 0 half done, up to level 2 reached.
    user.EndAttempt(0, 40, false, std::nullopt);
    user.SetCurrentLevel(2);
    user.Save();
    ApplicationOptions options;
    // With autoplay the level is tapped by an AutoPlayer in the world, which the tests can find,
    // count the taps of and disable.
    options.play.autoplay = true;
    options.openMenu = "songs";
    StartApplication(e.world(), std::move(options));
    e.Step(2, kDt);
  }
  // The plugin is installed globally, not in this object, so it is reset here for the next test.
  ~OwnLevelApp() { MusicPlugin::Reset(); }

  // The file name matters to the caller, since the level's name and id come from it: "Night
  // Drive.mp3" is listed as "Night Drive" with the id "night-drive".
  fs::path Song(const TestSong& song, const std::string& name) {
    const fs::path file = e.folder() / name;
    gametest::WriteTestSong(song, file);
    return file;
  }
  engine::Ref<engine::Node> Find(const std::string& path) { return e.world().FindNode("HomeCanvas/" + path); }
  // A path that finds no node counts as not shown, just like a node that is inactive or under an
  // inactive parent.
  bool Shown(const std::string& path) {
    engine::Ref<engine::Node> node = Find(path);
    return node && node->activeInHierarchy();
  }
  engine::Ref<MySongsScreen> Screen() {
    engine::Ref<engine::Node> node = Find(kScreen);
    return node ? node->GetComponent<MySongsScreen>() : nullptr;
  }
  // The two frames let the click take effect before the caller looks. A failed ASSERT leaves only
  // this helper, not the test that called it.
  void Click(engine::Ref<engine::Button> button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->Click()) << button->node().name();
    e.Step(2, kDt);
  }
  void Click(const std::string& path) {
    engine::Ref<engine::Node> node = Find(path);
    ASSERT_TRUE(node) << path;
    Click(node->GetComponent<engine::Button>());
  }
  // Expects an empty list: with a level already listed the wait would be over before the drop is
  // delivered. A refused song leaves the list empty, so the wait runs its 10 frames and returns
  // without failing.
  void Drop(const fs::path& file) {
    e.platform().At(e.platform().frame() + 1, [file](engine::Input& in) { in.FileDropped(file.string()); });
    StepUntil([&] { return !Screen()->making() && Screen()->entries().size() > 0; }, 10);
  }
  engine::Ref<Game> PlayGame() { return e.world().FindObjectOfType<Game>(); }
  bool InState(SceneManager::State s) { return SceneManager::SM()->currentState->stateID() == EnumKey(s); }
  // False while there is no Game, so it can be polled while the application moves between the menu
  // and the play.
  bool GameIn(Game::State s) {
    engine::Ref<Game> game = PlayGame();
    return game && game->StateManager()->CurrentStateId() == StateId(s);
  }
  bool Ended() { return GameIn(Game::State::Won) || GameIn(Game::State::Failed); }
  // The condition is checked before each frame, so nothing is stepped if it already holds. Running
  // out of frames is no failure: with a limit of 10, ten frames are stepped and 11 is returned,
  // and callers check the state themselves.
  int StepUntil(const std::function<bool()>& done, int limit = 6000) {
    int frames = 0;
    while (!done() && frames++ < limit) e.Step(1, kDt);
    return frames;
  }
  // Plays from the row's Play until the attempt ends (the end panel shown).
  void PlayRow(int row) {
    Click(kScreen + "/rowSong" + std::to_string(row) + "/btnPlaySong" + std::to_string(row));
    // Returns as soon as the Play state is reached; the tests then wait for the end with Ended().
    StepUntil([&] { return GameIn(Game::State::Play); }, 600);
    ASSERT_TRUE(GameIn(Game::State::Play)) << "the own level starts";
  }
  void ExpectPackagedProgressUntouched() {
    const UserData& user = UserData::GetInstance();
    EXPECT_EQ(user.BestOf(0).percent, 40);
    EXPECT_FALSE(user.BestOf(0).won);
    EXPECT_EQ(user.MaxLevel(), 2);
    EXPECT_EQ(user.CurrentLevel(), 2) << "the level to play is given back";
    // A second Prefs read from the file shows what was really stored, not just what UserData holds
    // in memory. The default of -1 tells a missing key from a stored 0.
    engine::Prefs reread(e.engine().prefs().file());
    EXPECT_EQ(reread.GetInt(UserData::KEY_MAX_LEVEL, -1), 2);
    EXPECT_EQ(reread.GetInt("best_percent_0", -1), 40);
    EXPECT_FALSE(reread.HasKey("won_0"));
  }

  // Declared last, yet built before the constructor's body runs and destroyed after the
  // destructor's, so both can rely on the engine.
  gametest::GameTestEngine e{"own_level_play", fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources"};
};

// At 120 bpm a beat lasts 0.5 s, or 30 frames.
const TestSong kSong{120, 0.25, 24, Beat::Clicks};

TEST(OwnLevelPlay, ADroppedSongIsMadePlayedToAWinAndRecordedUnderItsOwnId) {
  OwnLevelApp app;
  ASSERT_TRUE(app.Shown(kScreen));
  app.Drop(app.Song(kSong, "Night Drive.mp3"));
  ASSERT_EQ(app.Screen()->entries().size(), 1u) << app.Screen()->lbStatus->text();
  const std::string id = app.Screen()->entries()[0].id;
  EXPECT_EQ(id, "night-drive");

  app.PlayRow(0);
  engine::Ref<Game> game = app.PlayGame();
  ASSERT_TRUE(game->ingameUIController);
  EXPECT_EQ(game->ingameUIController->lbLevelName->text(), "Night Drive") << "the caption is the own level's name";
  EXPECT_TRUE(app.InState(SceneManager::State::Play));
  app.StepUntil([&] { return app.Ended(); });
  ASSERT_TRUE(app.GameIn(Game::State::Won));
  app.e.Step(60, kDt);

  engine::Ref<IngameUI> ui = game->ingameUIController;
  EXPECT_FALSE(ui->levelCompletedUI->node().activeSelf()) << "no next level after an own level";
  EXPECT_FALSE(ui->gameCompletedUI->node().activeSelf()) << "nor the packaged levels' ending";
  // The retry panel serves a win here too, unlike a packaged level's win.
  ASSERT_TRUE(ui->retryLevelUI->node().activeSelf());
  ASSERT_TRUE(ui->retrySummary->btnCalibrate->node().activeInHierarchy()) << "the play can calibrate";

  const UserData::LevelBest best = UserData::GetInstance().BestOfOwn(id);
  EXPECT_TRUE(best.won);
  EXPECT_EQ(best.percent, 100);
  // Read before Home is clicked, so a save made on the way out cannot hide a missing one here.
  engine::Prefs reread(app.e.engine().prefs().file());
  EXPECT_EQ(reread.GetInt("won_own_" + id, 0), 1) << "stored at once";

  ui->OnHomeClicked();  // the end panel's Home
  // Both conditions are needed: the Home state alone does not show that the Game has left the
  // world.
  app.StepUntil([&] { return app.InState(SceneManager::State::Home) && !app.PlayGame(); }, 120);
  ASSERT_TRUE(app.InState(SceneManager::State::Home));
  ASSERT_TRUE(app.Shown(kScreen)) << "back to My songs";
  // rfind with position 0 can match only at the very start, so a result of 0 means the row begins
  // with the won mark.
  EXPECT_EQ(app.Screen()->rows[0].text->text().rfind(HomeCanvas::kWonMark, 0), 0u) << app.Screen()->rows[0].text->text();
  EXPECT_EQ(engine::Engine::Current().paths().resourcesDir(), fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources");
  app.ExpectPackagedProgressUntouched();
}

TEST(OwnLevelPlay, AFailedAttemptRecordsItsPercentAndRetryPlaysTheSameOwnLevel) {
  OwnLevelApp app;
  const fs::path song = app.Song(kSong, "typed.mp3");
  app.Click(kScreen + "/" + my_songs::kAddButton);
  app.Screen()->pathField->SetText(song.string());
  app.Click(kScreen + "/" + my_songs::kAddDialog + "/Window/" + my_songs::kMakeButton);
  app.StepUntil([&] { return !app.Screen()->making(); }, 10);
  ASSERT_EQ(app.Screen()->entries().size(), 1u) << app.Screen()->lbStatus->text();
  const std::string id = app.Screen()->entries()[0].id;

  app.PlayRow(0);
  // The auto player stops after ten taps: the attempt fails part of the way in.
  app.StepUntil([&] {
    engine::Ref<AutoPlayer> player = app.e.world().FindObjectOfType<AutoPlayer>();
    return player && player->tapsMade() >= 10;
  });
  app.e.Step(2, kDt);  // the tenth tap's key up again (a beat is 30 frames)
  app.e.world().FindObjectOfType<AutoPlayer>()->SetEnabled(false);
  app.StepUntil([&] { return app.Ended(); });
  ASSERT_TRUE(app.GameIn(Game::State::Failed));
  // Taken from the attempt itself, so the stored best is compared with the real result, not with a
  // number fixed here.
  const int percent = app.PlayGame()->attemptResult.PercentReached();
  EXPECT_GT(percent, 0);
  EXPECT_LT(percent, 100);
  EXPECT_EQ(UserData::GetInstance().BestOfOwn(id).percent, percent);
  EXPECT_FALSE(UserData::GetInstance().BestOfOwn(id).won);

  app.e.Step(60, kDt);
  app.PlayGame()->ingameUIController->OnRetryClick();
  // The old attempt is in Failed, so only a newly started one can satisfy this wait.
  app.StepUntil([&] { return app.GameIn(Game::State::Play); }, 600);
  ASSERT_TRUE(app.GameIn(Game::State::Play)) << "Retry starts the level again";
  EXPECT_EQ(app.PlayGame()->ingameUIController->lbLevelName->text(), "typed");
  app.StepUntil([&] { return app.Ended(); });
  ASSERT_TRUE(app.GameIn(Game::State::Won)) << "the auto player of the new attempt wins the own level";
  EXPECT_TRUE(UserData::GetInstance().BestOfOwn(id).won);

  app.e.Step(60, kDt);
  app.PlayGame()->ingameUIController->OnHomeClicked();
  app.StepUntil([&] { return app.InState(SceneManager::State::Home) && !app.PlayGame(); }, 120);
  app.ExpectPackagedProgressUntouched();
}

TEST(OwnLevelPlay, ASongTooFastToPlayIsOfferedAtHalfItsTempoAndMadeAtIt) {
  OwnLevelApp app;
  app.Drop(app.Song(TestSong{280, 0.25, 24, Beat::Clicks}, "fast.mp3"));
  // Drop may have given up while the song was still being worked on; this allows it 10 more
  // frames.
  app.StepUntil([&] { return !app.Screen()->making(); }, 10);
  EXPECT_TRUE(app.Screen()->entries().empty()) << "nothing is made at 280 bpm";
  ASSERT_TRUE(app.Screen()->suggestedBpm());
  // Half of 280 is 140; the tolerance allows for a tempo that is measured from the sound.
  EXPECT_NEAR(*app.Screen()->suggestedBpm(), 140, 0.5);
  ASSERT_TRUE(app.Shown(kScreen + "/" + my_songs::kMakeAtButton));
  EXPECT_EQ(app.Screen()->lbMakeAtSuggested->text(), "Make it at 140 bpm");

  // Clicked directly, without the frames app.Click steps, so that the making notice is read before
  // the result replaces it.
  ASSERT_TRUE(app.Screen()->btnMakeAtSuggested->Click());
  EXPECT_EQ(app.Screen()->lbStatus->text(), MySongsScreen::MakingNotice("fast.mp3"));
  app.StepUntil([&] { return !app.Screen()->making(); }, 10);
  ASSERT_EQ(app.Screen()->entries().size(), 1u) << app.Screen()->lbStatus->text();
  EXPECT_NEAR(app.Screen()->entries()[0].bpm, 140, 0.5);
  EXPECT_FALSE(app.Shown(kScreen + "/" + my_songs::kMakeAtButton)) << "the offer goes once taken";
}

}  // namespace
