// My songs as `pivot` starts, on the headless backend: the list is read from own-level folders
// the test writes by hand into the player's data folder, Remove takes the folder and its records,
// a folder missing a file is not listed, Play goes through the application's one hook, a maker
// of the test's own (no real song) answers the add, and every control of the screen is reached
// by the arrows and by the d-pad.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/MySongsLayout.h"
#include "tests/game/GameTestEngine.h"
#include "tests/game/OwnLevelFolder.h"

using namespace pivot;
namespace fs = std::filesystem;
namespace keys = engine::keys;

namespace {

constexpr float kDt = 1.f / 60.f;

using gametest::WriteOwnLevel;

class MySongsApp {
 public:
  MySongsApp() {
    MusicPlugin::Install(MusicPluginApi::Silent());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) engine_.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
  }
  ~MySongsApp() { MusicPlugin::Reset(); }

  void Start(ApplicationOptions options = {}) {
    options.openMenu = "songs";
    StartApplication(engine_.world(), std::move(options));
    engine_.Step(2, kDt);
  }
  // U D L R arrows, P Enter, E Escape, u d l r the d-pad, a the gamepad's A; a frame apart.
  void Play(const std::string& script) {
    for (char token : script) {
      const std::int64_t next = engine_.platform().frame() + 1;
      auto& p = engine_.platform();
      switch (token) {
        case 'U': p.PressKeyAt(next, keys::kUp); break;
        case 'D': p.PressKeyAt(next, keys::kDown); break;
        case 'L': p.PressKeyAt(next, keys::kLeft); break;
        case 'R': p.PressKeyAt(next, keys::kRight); break;
        case 'P': p.PressKeyAt(next, keys::kReturn); break;
        case 'E': p.PressKeyAt(next, keys::kEscape); break;
        case 'u': p.PressGamepadButtonAt(next, engine::GamepadButton::DpadUp); break;
        case 'd': p.PressGamepadButtonAt(next, engine::GamepadButton::DpadDown); break;
        case 'l': p.PressGamepadButtonAt(next, engine::GamepadButton::DpadLeft); break;
        case 'r': p.PressGamepadButtonAt(next, engine::GamepadButton::DpadRight); break;
        case 'a': p.PressGamepadButtonAt(next, engine::GamepadButton::A); break;
        default: FAIL() << "unknown token " << token;
      }
      engine_.Step(2, kDt);
    }
    engine_.Step(30, kDt);
  }
  std::string Focused() {
    engine::Ref<engine::Selectable> focused = engine_.world().Service<engine::UiSystem>().focus().focused();
    return focused ? focused->node().name() : "none";
  }
  engine::Ref<engine::Node> Find(const std::string& path) { return engine_.world().FindNode("HomeCanvas/" + path); }
  bool Shown(const std::string& path) {
    engine::Ref<engine::Node> node = Find(path);
    return node && node->activeInHierarchy();
  }
  engine::Ref<MySongsScreen> Screen() {
    engine::Ref<engine::Node> node = Find(my_songs::kScreen);
    return node ? node->GetComponent<MySongsScreen>() : nullptr;
  }
  void Click(const std::string& path) {
    engine::Ref<engine::Node> node = Find(path);
    ASSERT_TRUE(node) << path;
    ASSERT_TRUE(node->GetComponent<engine::Button>()->Click()) << path;
    engine_.Step(30, kDt);
  }
  gametest::GameTestEngine& e() { return engine_; }

 private:
  gametest::GameTestEngine engine_{"my_songs", fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources"};
};

const std::string kScreen = my_songs::kScreen;

TEST(MySongs, TheListIsReadFromTheOwnLevelFoldersAndAFolderMissingAFileIsLeftOut) {
  MySongsApp app;
  WriteOwnLevel(app.e().dataDir(), "beta", "Beta", 128);
  WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 99.6);
  for (const char* missing : {"level.json", "song.json", "song.mp3", "song.bytes"})
    WriteOwnLevel(app.e().dataDir(), std::string("broken-") + missing, "Broken", 120, "hard", 125, {missing});
  app.Start();
  ASSERT_TRUE(app.Shown(kScreen));
  ASSERT_EQ(app.Screen()->entries().size(), 2u);
  EXPECT_EQ(app.Screen()->rows[0].text->text(), "Alpha \u00B7 hard \u00B7 100 bpm \u00B7 2:05");
  EXPECT_EQ(app.Screen()->rows[1].text->text(), "Beta \u00B7 hard \u00B7 128 bpm \u00B7 2:05");
  EXPECT_FALSE(app.Shown(kScreen + "/rowSong2"));
  EXPECT_FALSE(app.Shown(kScreen + "/" + my_songs::kEmpty));
}

// A song.json edited by hand with fields of the wrong type is still listed (so that it can be
// removed), its name taken from its folder and the rest left at nothing.
TEST(MySongs, ALevelWhoseInfoHasFieldsOfTheWrongTypeIsListedUnderItsFolderName) {
  MySongsApp app;
  WriteOwnLevel(app.e().dataDir(), "edited", "Edited", 120);
  std::ofstream(app.e().dataDir() / "my_songs" / "edited" / "song.json")
      << R"({"ownLevel": {"name": 5, "difficulty": [], "source": null, "bpm": "fast", "durationSeconds": {}}})";
  app.Start();
  ASSERT_EQ(app.Screen()->entries().size(), 1u);
  EXPECT_EQ(app.Screen()->rows[0].text->text(), "edited \u00B7 normal \u00B7 0 bpm \u00B7 0:00");
}

TEST(MySongs, RemoveConfirmedTakesTheFolderAndTheRecords) {
  MySongsApp app;
  WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 100);
  WriteOwnLevel(app.e().dataDir(), "beta", "Beta", 128);
  app.Start();
  UserData::GetInstance().EndOwnAttempt("alpha", 70, false, std::nullopt);
  app.Screen()->Refresh();
  EXPECT_EQ(app.Screen()->rows[0].text->text(), "Alpha \u00B7 hard \u00B7 100 bpm \u00B7 2:05 \u00B7 70%");
  app.Click(kScreen + "/rowSong0/btnRemoveSong0");
  app.Click(kScreen + "/" + my_songs::kRemoveDialog + "/Window/btnConfirm");
  EXPECT_FALSE(fs::exists(app.e().dataDir() / "my_songs" / "alpha"));
  EXPECT_TRUE(fs::exists(app.e().dataDir() / "my_songs" / "beta"));
  EXPECT_EQ(UserData::GetInstance().BestOfOwn("alpha").percent, 0);
  engine::Prefs reread(app.e().engine().prefs().file());
  EXPECT_FALSE(reread.HasKey("best_percent_own_alpha")) << "the file no longer holds the record";
  ASSERT_EQ(app.Screen()->entries().size(), 1u);
  EXPECT_EQ(app.Screen()->entries()[0].id, "beta");
}

TEST(MySongs, PlayGoesThroughTheOneHookAndWithoutOneSaysWhichLevelWasChosen) {
  {
    MySongsApp app;
    WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 100);
    engine::LogCapture log;
    app.Start();
    app.Click(kScreen + "/rowSong0/btnPlaySong0");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "pivot: own level alpha chosen"));
  }
  MySongsApp app;
  WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 100);
  std::vector<fs::path> played;
  ApplicationOptions options;
  options.ownLevels.play = [&](const OwnLevelInfo& level) { played.push_back(level.folder); };
  app.Start(options);
  app.Click(kScreen + "/rowSong0/btnPlaySong0");
  EXPECT_EQ(played, (std::vector<fs::path>{app.e().dataDir() / "my_songs" / "alpha"}));
}

// A level whose folder went after the list was shown (removed by hand, say) is not played: the
// screen says so and stays.
TEST(MySongs, PlayingALevelThatIsGoneSaysSoAndStaysInMySongs) {
  MySongsApp app;
  WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 100);
  app.Start();
  fs::remove_all(app.e().dataDir() / "my_songs" / "alpha");
  app.Click(kScreen + "/rowSong0/btnPlaySong0");
  EXPECT_TRUE(app.Shown(kScreen));
  EXPECT_EQ(app.Screen()->lbStatus->text(),
            "Could not play Alpha: its level is no longer in the data folder; add its song again.");
}

TEST(MySongs, TheMakerHookAnswersTheAddAndTheNewLevelIsListed) {
  MySongsApp app;
  std::vector<std::string> asked;
  ApplicationOptions options;
  const fs::path dataDir = app.e().dataDir();
  options.ownLevels.make = [&](const fs::path& song, OwnLevelDifficulty difficulty) {
    asked.push_back(song.string() + "|" + NameOf(difficulty));
    WriteOwnLevel(dataDir, "made", "Made", 140);
    OwnLevelMakeResult result;
    result.made = true;
    result.message = "Made Made: 140.0 bpm, 120 taps";
    return result;
  };
  app.Start(options);
  app.e().platform().At(app.e().platform().frame() + 1, [](engine::Input& in) { in.FileDropped("/music/made.mp3"); });
  app.e().Step(5, kDt);
  EXPECT_EQ(asked, (std::vector<std::string>{"/music/made.mp3|normal"}));
  EXPECT_EQ(app.Screen()->lbStatus->text(), "Made Made: 140.0 bpm, 120 taps");
  ASSERT_EQ(app.Screen()->entries().size(), 1u);
  EXPECT_EQ(app.Screen()->entries()[0].id, "made");
}

TEST(MySongs, WithoutAMakerHookTheLibrarysAnswerIsShown) {
  MySongsApp app;
  app.Start();
  app.e().platform().At(app.e().platform().frame() + 1, [](engine::Input& in) { in.FileDropped("/music/a.mp3"); });
  app.e().Step(5, kDt);
  const std::string expected = OwnLevelLibrary(app.e().dataDir()).Make("/music/a.mp3", OwnLevelDifficulty::Normal).message;
  EXPECT_EQ(app.Screen()->lbStatus->text(), expected);
}

struct FocusCase {
  const char* script;
  const char* focused;
};

// My songs with two levels: two rows of Play and Remove, then Add a song beside nothing (one page)
// and Back; the add dialog's field, difficulties, Make and Cancel; the remove question.
const FocusCase kSongsCases[] = {
    {"D", "btnPlaySong0"},
    {"DR", "btnRemoveSong0"},
    {"DD", "btnPlaySong1"},
    {"DDR", "btnRemoveSong1"},
    {"DDD", my_songs::kAddButton},
    {"DDDD", my_songs::kBackButton},
    {"dd", "btnPlaySong1"},
    {"drd", "btnRemoveSong1"},
    {"DDDP", my_songs::kPathField},       // the add dialog opens typing in its field
    {"DDDPPD", "btnNormal"},              // Enter ends the typing (an empty path: nothing made)
    {"DDDPPDL", "btnEasy"},
    {"DDDPPDR", "btnHard"},
    {"DDDPPDD", my_songs::kMakeButton},
    {"DDDPPDDD", my_songs::kCancelAddButton},
    {"DDDPPDDDP", my_songs::kAddButton},  // Cancel: back on the screen's control
    {"DRPD", "btnConfirm"},               // the remove question
    {"DRPDD", "btnCancel"},
    {"DRPDDP", "btnRemoveSong0"},         // Cancel: back on the row's Remove
    {"DDDDP", "none"},                    // Back: the home screen, the focus starts again
};

TEST(MySongs, EveryControlIsReachedByArrowsAndTheDpad) {
  for (const FocusCase& c : kSongsCases) {
    SCOPED_TRACE(c.script);
    MySongsApp app;
    WriteOwnLevel(app.e().dataDir(), "alpha", "Alpha", 100);
    WriteOwnLevel(app.e().dataDir(), "beta", "Beta", 128);
    app.Start();
    app.Play(c.script);
    EXPECT_EQ(app.Focused(), c.focused);
  }
}

TEST(MySongs, TheHomeScreensMySongsButtonIsReachedByKeysAndOpensTheScreen) {
  MySongsApp app;
  ApplicationOptions options;
  StartApplication(app.e().world(), options);
  app.e().Step(2, kDt);
  app.Play("DDDD");  // New game, the level list, Options, My songs
  EXPECT_EQ(app.Focused(), home_canvas::kMySongsButton);
  app.Play("P");
  EXPECT_TRUE(app.Shown(kScreen));
  app.Play("E");
  EXPECT_FALSE(app.Shown(kScreen));
}

}  // namespace
