#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessAudioOutput.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/GameWorld.h"
#include "game/base/TimingSettings.h"
#include "game/base/UserData.h"
#include "game/fx/GameCamera.h"
#include "game/play/AutoPlayer.h"
#include "game/play/DotObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/play/GameStatePlay.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/PauseDialog.h"
#include "tests/game/GameTestEngine.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

std::vector<std::string> g_music;

MusicPluginApi RecordingMusic() {
  MusicPluginApi api = MusicPluginApi::Silent();
  api.LoadMusicFile = [](const char*) { g_music.push_back("Load"); };
  api.Play = [] { g_music.push_back("Play"); };
  api.Pause = [] { g_music.push_back("Pause"); };
  return api;
}

std::filesystem::path TestResources() { return std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"; }

// A play scene on the headless backend, at a test level, with a tapper.
class PlayScene {
 public:
  PlayScene(const std::string& name, int level, MainGameOptions options,
            const std::filesystem::path& resources = TestResources(), int storedInputOffsetMs = 0,
            int storedVisualOffsetMs = 0)
      : e(name, resources) {
    g_music.clear();
    if (storedInputOffsetMs != 0 || storedVisualOffsetMs != 0) {
      // What the options would have stored for the backend's audio device ("headless").
      TimingSettings timing = TimingSettings::ForRunningEngine();
      EXPECT_FALSE(timing.SetInputOffsetMs(storedInputOffsetMs));
      EXPECT_FALSE(timing.SetVisualOffsetMs(storedVisualOffsetMs));
      EXPECT_TRUE(timing.Save(e.engine().prefs()));
    }
    MusicPlugin::Install(RecordingMusic());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) e.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
    UserData::GetInstance().SetCurrentLevel(level);
    RegisterMainGameScene(e.world(), PlaceholderMainGameContent(), std::move(options));
    e.world().LoadScene(Game::kSceneName);
    e.Step(1, kDt);
    game = e.world().FindObjectOfType<Game>();
  }
  ~PlayScene() { MusicPlugin::Reset(); }

  std::optional<StateId> State() const { return game->StateManager()->CurrentStateId(); }
  bool InState(Game::State s) const { return State() == StateId(s); }
  // Steps until the state is reached (or a limit of frames passes); returns the frames taken.
  int StepUntil(Game::State s, int limit = 6000) {
    int frames = 0;
    while (!InState(s) && frames < limit) {
      e.Step(1, kDt);
      ++frames;
    }
    return frames;
  }

  static constexpr float kDt = 1.f / 60.f;
  GameTestEngine e;
  engine::Ref<Game> game;
};

// Taps for level 0 made `lateSeconds` after each of the moments the auto player's winning taps
// were ideal at.
void LateTapsOfLevelZero(const std::string& name, double lateSeconds, MainGameOptions* late) {
  MainGameOptions ideal;
  ideal.autoplay = true;
  PlayScene scene(name, 0, ideal);
  scene.StepUntil(Game::State::Won);
  ASSERT_TRUE(scene.InState(Game::State::Won));
  const std::vector<double> idealMoments = scene.game->tapOffsets.idealMoments();
  ASSERT_GE(idealMoments.size(), 4u);
  for (double moment : idealMoments) late->tapTimes.push_back(static_cast<float>(moment + lateSeconds));
}

}  // namespace

TEST(PlayThrough, TheAutoPlayerWinsALevelAndTheLevelCompletePanelShows) {
  MainGameOptions options;
  options.autoplay = true;
  PlayScene scene("play_win", 0, options);
  ASSERT_TRUE(scene.game);
  EXPECT_GT(scene.game->World()->Count(), 1);
  scene.StepUntil(Game::State::Play, 100);
  ASSERT_TRUE(scene.InState(Game::State::Play));
  scene.StepUntil(Game::State::Won);
  ASSERT_TRUE(scene.InState(Game::State::Won)) << "seq " << scene.game->CurrentSeqID();
  EXPECT_FALSE(scene.game->failed);
  EXPECT_EQ(scene.game->CurrentSeqID() + 1, scene.game->World()->Count());
  EXPECT_EQ(scene.game->Percent(), 100.f);
  g_music.clear();
  scene.e.Step(120, PlayScene::kDt);  // 2 s: flash, zoom-out, panel, music paused
  auto ui = scene.game->ingameUIController;
  EXPECT_TRUE(ui->levelCompletedUI->node().activeInHierarchy());
  EXPECT_EQ(g_music, (std::vector<std::string>{"Pause"}));
}

// The input offset stored for the audio device is taken off every tap the play state reads: taps
// made 150 ms after each ideal moment (beyond the window at 120 bpm) fail the level without it and
// win with it, each judged on time.
TEST(PlayThrough, TheStoredInputOffsetOfTheAudioDeviceIsTakenOffEveryTap) {
  MainGameOptions late;
  ASSERT_NO_FATAL_FAILURE(LateTapsOfLevelZero("offset_ideal", 0.150, &late));
  {
    PlayScene scene("offset_none", 0, late);
    scene.StepUntil(Game::State::Failed);
    EXPECT_TRUE(scene.InState(Game::State::Failed)) << "seq " << scene.game->CurrentSeqID();
  }
  PlayScene scene("offset_stored", 0, late, TestResources(), 150);
  EXPECT_EQ(TimingSettings::ForRunningEngine().inputOffsetMs(), 150);
  scene.StepUntil(Game::State::Won);
  ASSERT_TRUE(scene.InState(Game::State::Won)) << "seq " << scene.game->CurrentSeqID();
  EXPECT_EQ(scene.game->tapOffsets.count(), static_cast<int>(late.tapTimes.size()));
  EXPECT_NEAR(scene.game->tapOffsets.MeanMs(), 0, 0.5);
  EXPECT_NEAR(scene.game->tapOffsets.SpreadMs(), 0, 0.5);
}

// A device that changes during the level does not change the offset of the attempt: the late taps
// still win, one warning says what happened, and neither device's stored offset is touched.
TEST(PlayThrough, AnAudioDeviceChangedMidLevelKeepsTheOffsetTheAttemptStartedWith) {
  MainGameOptions late;
  ASSERT_NO_FATAL_FAILURE(LateTapsOfLevelZero("device_ideal", 0.150, &late));
  PlayScene scene("device_changed", 0, late, TestResources(), 150);
  scene.StepUntil(Game::State::Play, 100);
  ASSERT_TRUE(scene.InState(Game::State::Play));
  scene.e.Step(30, PlayScene::kDt);
  engine::LogCapture log;
  scene.e.platform().audio().SetDeviceName("pulse:BT Headphones");
  scene.StepUntil(Game::State::Won);
  EXPECT_TRUE(scene.InState(Game::State::Won)) << "seq " << scene.game->CurrentSeqID();
  EXPECT_NEAR(scene.game->tapOffsets.MeanMs(), 0, 0.5);
  int warnings = 0;
  for (const std::string& text : log.Texts(engine::LogLevel::Warning))
    warnings += text.find("the audio output changed from 'headless' to 'pulse:BT Headphones'") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "keeps the input offset of 'headless' (150 ms) and stores nothing"));
  const engine::Prefs& prefs = scene.e.engine().prefs();
  EXPECT_EQ(TimingSettings::Load(prefs, "headless").inputOffsetMs(), 150);
  EXPECT_TRUE(TimingSettings::Load(prefs, "pulse:BT Headphones").isNewDevice());
}

// The visual offset moves only the picture: the moving dot is drawn where the sweep will be that
// much later, while the switches are judged at the clock's position, so the same taps give the
// same offsets with and without it.
TEST(PlayThrough, TheVisualOffsetDrawsTheMovingDotAheadAndLeavesTheJudgementAlone) {
  MainGameOptions autoplay;
  autoplay.autoplay = true;
  double plainMeanMs = 0;
  int plainTaps = 0;
  {
    PlayScene plain("visual_none", 0, autoplay);
    plain.StepUntil(Game::State::Won);
    ASSERT_TRUE(plain.InState(Game::State::Won));
    plainMeanMs = plain.game->tapOffsets.MeanMs();
    plainTaps = plain.game->tapOffsets.count();
  }
  PlayScene scene("visual_ahead", 0, autoplay, TestResources(), 0, 100);
  scene.StepUntil(Game::State::Play, 100);
  ASSERT_TRUE(scene.InState(Game::State::Play));
  scene.e.Step(90, PlayScene::kDt);
  const Conductor& clock = *scene.game->m_conductor;
  EXPECT_NEAR(clock.DrawnPosition() - clock.Position(), 0.100f * clock.SongData()->multiplier, 1e-4f);
  engine::Ref<DotObject> pivot = scene.game->ChoosenDot();
  ASSERT_TRUE(pivot && pivot->otherDot);
  EXPECT_FLOAT_EQ(pivot->angle, pivot->AngleAt(clock.Position()));  // the judged angle
  const float drawn = pivot->AngleAt(clock.DrawnPosition());
  EXPECT_GT(drawn - pivot->angle, 0.05f);
  const engine::Vec3 centre = pivot->node().position();
  const engine::Vec3 moving = pivot->otherDot->node().position();
  EXPECT_NEAR(moving.x, centre.x + std::sin(drawn) * pivot->radius, 1e-4f);
  EXPECT_NEAR(moving.y, centre.y + std::cos(drawn) * pivot->radius, 1e-4f);
  scene.StepUntil(Game::State::Won);
  ASSERT_TRUE(scene.InState(Game::State::Won));
  EXPECT_EQ(scene.game->tapOffsets.count(), plainTaps);
  EXPECT_DOUBLE_EQ(scene.game->tapOffsets.MeanMs(), plainMeanMs);
}

TEST(PlayThrough, NoTapAtAllFailsAtTheSixthBeatAndTheRetryPanelShows) {
  PlayScene scene("play_notap", 0, {});
  scene.StepUntil(Game::State::Play, 100);
  scene.StepUntil(Game::State::Failed);
  ASSERT_TRUE(scene.InState(Game::State::Failed));
  EXPECT_GE(scene.game->m_conductor->BeatCount(), 6);
  EXPECT_EQ(scene.game->CurrentSeqID(), 0);
  scene.e.Step(400, PlayScene::kDt);  // the replay, the zoom-out and the panel
  EXPECT_TRUE(scene.game->ingameUIController->retryLevelUI->node().activeInHierarchy());
  EXPECT_EQ(scene.game->gameCamera->tosize, GameCamera::kZoomOutSize);
}

TEST(PlayThrough, ALateTapFailsWithDamage) {
  // The first ideal moment is 4 crotchets (2 s) after the start plus the song's offset; a tap a
  // third of a crotchet late lands outside the quarter-crotchet window.
  MainGameOptions options;
  options.tapTimes = {2.f + 0.17f};
  PlayScene scene("play_late", 0, options);
  engine::LogCapture log;
  scene.StepUntil(Game::State::Failed);
  ASSERT_TRUE(scene.InState(Game::State::Failed));
  EXPECT_EQ(scene.game->CurrentSeqID(), 0);
  EXPECT_LT(scene.game->m_conductor->Position(), 2.5f);  // ended by the tap, not by the miss rule
}

TEST(PlayThrough, RetryReloadsTheSceneAtTheSameLevelWithEverythingFresh) {
  MainGameOptions options;
  options.autoplay = true;
  PlayScene scene("play_retry", 0, options);
  scene.StepUntil(Game::State::Won);
  scene.game->Restart();
  scene.e.Step(1, PlayScene::kDt);
  auto fresh = scene.e.world().FindObjectOfType<Game>();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(scene.game);  // the old root is gone
  EXPECT_EQ(fresh->CurrentSeqID(), 0);
  EXPECT_FALSE(fresh->won);
  EXPECT_EQ(fresh->Percent(), 0.f);
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 0);
}

TEST(PlayThrough, NextLevelRaisesAndSavesTheCurrentLevel) {
  PlayScene scene("play_next", 0, {});
  scene.game->nextLevel();
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 1);
  EXPECT_EQ(scene.e.engine().prefs().GetInt(UserData::KEY_CUR_LEVEL, -1), 1);
  scene.e.Step(1, PlayScene::kDt);
  auto fresh = scene.e.world().FindObjectOfType<Game>();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Data().levelData->level, 1);
}

TEST(PlayThrough, ALevelThatCannotStartSaysSoAndOffersTheWayHome) {
  for (int level : {12, 40}) {  // a malformed level string; no level data at all
    engine::LogCapture log;
    PlayScene scene("play_cannot_" + std::to_string(level), level, {});
    ASSERT_TRUE(scene.game);
    EXPECT_TRUE(scene.game->cannotPlay());
    scene.e.Step(60, PlayScene::kDt);
    EXPECT_TRUE(scene.InState(Game::State::Init));  // never proceeds, never crashes
    EXPECT_TRUE(scene.game->ingameUIController->cannotPlayUI->node().activeInHierarchy());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "This level cannot be played"));
  }
}

// The music clock can refuse a song while the level is being set up, before the set-up has
// finished: the level then cannot start, and it must not take taps either.
TEST(PlayThrough, ALevelWhoseSongIsRefusedDuringSetUpTakesNoTaps) {
  struct Case {
    const char* name;
    const char* clip;  // the song data of level 13
  };
  const Case cases[] = {
      {"no_tempo", R"({"type": "ClipData", "clipname": "bgm11", "caption": "No Tempo", "levelData": "RRU", "bpm": 0,
                      "multiplier": 1})"},
      {"no_speed", R"({"type": "ClipData", "clipname": "bgm11", "caption": "No Speed", "levelData": "RRU",
                      "bpm": 120, "multiplier": 0})"},
      {"outside_path", R"({"type": "ClipData", "clipname": "../../outside", "caption": "Outside",
                          "levelData": "RRU", "bpm": 120, "multiplier": 1})"},
  };
  for (const Case& c : cases) {
    pivot::testing::ScratchFolder scratch("refused_song");
    const std::filesystem::path resources = scratch.path() / "resources";
    std::filesystem::copy(TestResources(), resources, std::filesystem::copy_options::recursive);
    std::ofstream(resources / "levels/13.json")
        << R"({"type": "LevelDataMaster", "level": 13, "clipName": "clips/refused", "spriteDot": "sprites/dot",
              "spriteDotOther": "sprites/dot_other", "isReview": false})";
    std::ofstream(resources / "clips/refused.json") << c.clip;
    MainGameOptions options;
    options.autoplay = true;  // taps at every ideal moment, were the level to take them
    PlayScene scene(std::string("play_refused_") + c.name, 13, options, resources);
    ASSERT_TRUE(scene.game) << c.name;
    EXPECT_TRUE(scene.game->cannotPlay()) << c.name;
    EXPECT_FALSE(scene.game->Responsive()) << c.name;
    scene.e.Step(240, PlayScene::kDt);
    EXPECT_FALSE(scene.game->Responsive()) << c.name;
    EXPECT_FALSE(scene.game->isalive) << c.name;
    EXPECT_TRUE(scene.InState(Game::State::Init)) << c.name;
  }
}

TEST(PlayThrough, AnApplicationPauseKeepsTheDotsAndTheSongTogether) {
  MainGameOptions options;
  options.autoplay = true;
  PlayScene scene("play_pause", 0, options);
  scene.StepUntil(Game::State::Play, 100);
  scene.e.Step(150, PlayScene::kDt);  // into the level, after the first hits
  ASSERT_TRUE(scene.InState(Game::State::Play));
  const auto now = scene.e.world().time().frameCount;
  scene.e.platform().PauseAt(now + 1, true);
  scene.e.platform().PauseAt(now + 121, false);  // two seconds away
  scene.e.Step(300, PlayScene::kDt);
  // The focus loss opened the pause dialog, and the level waits for the player.
  engine::Ref<PauseDialog> pause = scene.e.world().FindObjectOfType<PauseDialog>(true);
  ASSERT_TRUE(pause);
  EXPECT_TRUE(pause->isOpen());
  EXPECT_TRUE(scene.InState(Game::State::Play));
  EXPECT_FALSE(scene.game->failed);
  pause->OnCloseButtonClicked();
  scene.StepUntil(Game::State::Won);
  EXPECT_TRUE(scene.InState(Game::State::Won));  // every later beat still came on time
  EXPECT_FALSE(scene.game->failed);
}

TEST(PlayThrough, ADamageAfterAPortalSetWonStillEndsTheAttemptInWonThroughFailed) {
  PlayScene scene("play_portal_damage", 0, {});
  scene.StepUntil(Game::State::Play, 100);
  while (!scene.game->isalive && scene.e.world().time().frameCount < 1000) scene.e.Step(1, PlayScene::kDt);
  ASSERT_TRUE(scene.game->isalive);
  auto* play = dynamic_cast<GameStatePlay*>(scene.game->StateManager()->CurrentState());
  ASSERT_NE(play, nullptr);
  g_music.clear();
  scene.game->won = true;  // a portal was reached; the state changes only at the next update
  play->OnDamage(scene.game->ChoosenDot().get());
  EXPECT_TRUE(scene.game->failed);
  EXPECT_TRUE(scene.InState(Game::State::Won));
  // The moving dot's replay is on, so the attempt went through Failed first.
  EXPECT_EQ(scene.game->StateManager()->LastState(),
            scene.game->StateManager()->GetState(StateId(Game::State::Failed)));
  EXPECT_EQ(g_music.front(), "Pause");  // the music stopped
  play->OnDamage(scene.game->ChoosenDot().get());  // a second one changes nothing
  EXPECT_TRUE(scene.InState(Game::State::Won));
}

// The play scene's three ways out are navigations: the first one of a frame goes through, the
// others in the same frame are refused before they change anything, and the next frame may
// navigate again.
TEST(PlayThrough, OnlyTheFirstWayOutOfAFrameGoesThrough) {
  using Way = void (Game::*)();
  struct Case {
    const char* name;
    std::vector<Way> ways;
    int levelAfter;
    int savedLevel;  // -1: nothing saved
  };
  const Case cases[] = {
      {"next_next", {&Game::nextLevel, &Game::nextLevel}, 1, 1},
      {"next_retry", {&Game::nextLevel, &Game::Restart}, 1, 1},
      {"retry_next", {&Game::Restart, &Game::nextLevel}, 0, -1},
      {"retry_next_next", {&Game::Restart, &Game::nextLevel, &Game::nextLevel}, 0, -1},
  };
  for (const Case& c : cases) {
    PlayScene scene(std::string("play_one_way_") + c.name, 0, {});
    engine::LogCapture log;
    for (Way way : c.ways) (scene.game.get()->*way)();
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), c.levelAfter) << c.name;
    EXPECT_EQ(scene.e.engine().prefs().GetInt(UserData::KEY_CUR_LEVEL, -1), c.savedLevel) << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "was already chosen in this frame")) << c.name;
    scene.e.Step(1, PlayScene::kDt);
    auto fresh = scene.e.world().FindObjectOfType<Game>();
    ASSERT_TRUE(fresh && fresh->Data().levelData) << c.name;
    EXPECT_EQ(fresh->Data().levelData->level, c.levelAfter) << c.name;
    fresh->nextLevel();  // a later frame: allowed again
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), c.levelAfter + 1) << c.name;
    scene.e.Step(1, PlayScene::kDt);
  }
}

namespace {

// What the play screen showed, frame by frame, until the attempt ended.
struct TutorialWatch {
  std::vector<std::string> hints;      // each hint text, once, in the order first shown
  std::optional<float> goAt;           // the song position of the first frame showing "Go"
  float positionBeforeGo = 0;          // the frame before it
  std::optional<float> markerAt;       // the first frame with the first-tap ring up
  std::optional<float> tapAt;          // the first frame showing "Tap!"
};

TutorialWatch WatchUntilTheEnd(PlayScene& scene) {
  TutorialWatch watch;
  scene.StepUntil(Game::State::Play, 100);
  float previous = 0;
  for (int frame = 0; frame < 6000 && scene.InState(Game::State::Play); ++frame) {
    scene.e.Step(1, PlayScene::kDt);
    if (!scene.InState(Game::State::Play)) break;
    auto ui = scene.game->ingameUIController;
    const float position = scene.game->m_conductor->Position();
    if (!watch.goAt && ui->lbScore->node().activeInHierarchy() && ui->lbScore->text() == IngameUI::kGoText) {
      watch.goAt = position;
      watch.positionBeforeGo = previous;
    }
    if (ui->lbHint->node().activeInHierarchy()) {
      const std::string& text = ui->lbHint->text();
      if (std::find(watch.hints.begin(), watch.hints.end(), text) == watch.hints.end()) watch.hints.push_back(text);
      if (!watch.tapAt && text == "Tap!") watch.tapAt = position;
    }
    engine::Ref<engine::Node> marker = scene.game->World()->node().Find("FirstTapMarker");
    if (!watch.markerAt && marker && marker->activeInHierarchy()) watch.markerAt = position;
    previous = position;
  }
  return watch;
}

bool Shows(const TutorialWatch& watch, const std::string& start) {
  return std::any_of(watch.hints.begin(), watch.hints.end(), [&](const std::string& h) { return h.rfind(start, 0) == 0; });
}

}  // namespace

// "Go", the "Tap!" word and the ring on the first tile all come in the first frame at or past the
// moment the auto player's first tap was ideal at, and not a frame earlier.
TEST(PlayThrough, GoAndTheFirstTapMarkerComeAtTheFirstTapsMoment) {
  MainGameOptions options;
  options.autoplay = true;
  PlayScene scene("tutorial_go", 0, options);
  const TutorialWatch watch = WatchUntilTheEnd(scene);
  ASSERT_TRUE(scene.InState(Game::State::Won));
  const std::vector<double> ideal = scene.game->tapOffsets.idealMoments();
  ASSERT_FALSE(ideal.empty());
  const float first = static_cast<float>(ideal.front());
  ASSERT_TRUE(watch.goAt);
  EXPECT_GE(*watch.goAt, first - 1e-4f);
  EXPECT_LT(watch.positionBeforeGo, first - 1e-4f);
  EXPECT_LT(*watch.goAt - first, PlayScene::kDt) << "one frame at most after the moment";
  ASSERT_TRUE(watch.markerAt);
  EXPECT_EQ(*watch.markerAt, *watch.goAt);
  ASSERT_TRUE(watch.tapAt);
  EXPECT_EQ(*watch.tapAt, *watch.goAt);
  EXPECT_TRUE(UserData::GetInstance().HintSeen("first_tap"));
}

// Each hint of a level shows in the first attempt and, seen, never again: not after a restart,
// whose new scene reads the flags back from the stored options.
TEST(PlayThrough, EachTileHintShowsOnceAndNotAgainAfterARestart) {
  MainGameOptions options;
  options.autoplay = true;
  // The test level with left turns, slow, camera and colour tiles, and the short preview.
  PlayScene scene("tutorial_once", 1, options);
  const TutorialWatch first = WatchUntilTheEnd(scene);
  ASSERT_TRUE(scene.InState(Game::State::Won)) << "seq " << scene.game->CurrentSeqID();
  for (const char* start : {"Left turn", "Slow tile", "Camera tile", "Colour tile", "Short view"})
    EXPECT_TRUE(Shows(first, start)) << start;
  for (const char* kind : {"left_turn", "slow", "camera_turn", "colour_change", "short_preview"})
    EXPECT_TRUE(UserData::GetInstance().HintSeen(kind)) << kind;
  EXPECT_FALSE(UserData::GetInstance().HintSeen("first_tap")) << "level 0 teaches that";
  EXPECT_FALSE(UserData::GetInstance().HintSeen("right_turn")) << "the test level turns only left";

  scene.game->Restart();
  scene.e.Step(2, PlayScene::kDt);
  UserData::LoadUserData();  // as a new run would read the options
  scene.game = scene.e.world().FindObjectOfType<Game>();
  ASSERT_TRUE(scene.game);
  const TutorialWatch again = WatchUntilTheEnd(scene);
  EXPECT_TRUE(scene.InState(Game::State::Won));
  EXPECT_TRUE(again.hints.empty()) << again.hints.front();
  EXPECT_TRUE(again.goAt) << "the countdown says Go on every attempt";
}
