// The menus by keyboard and gamepad, on the headless backend, as `pivot` starts: each case is a
// screen reached and a run of keys, and what has the focus (or what happened) after them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/KeyCodes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/HomeCanvasLayout.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
namespace keys = engine::keys;

namespace {

constexpr float kDt = 1.f / 60.f;

// The application on a headless engine of its own, driven by scripted keys.
class MenuRun {
 public:
  MenuRun() {
    MusicPlugin::Install(MusicPluginApi::Silent());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) engine_.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
  }
  ~MenuRun() { MusicPlugin::Reset(); }

  void Start(ApplicationOptions options = {}) {
    StartApplication(engine_.world(), std::move(options));
    engine_.Step(2, kDt);
  }
  // Steps until the node at `path` is shown, for at most `frames` frames.
  bool StepUntilShown(const char* path, int frames) {
    for (int i = 0; i < frames && !Shown(path); ++i) engine_.Step(1, kDt);
    return Shown(path);
  }

  // One token a frame apart, then a second for the screens' clips: U D L R arrows, P Enter,
  // S Space, E Escape, a the gamepad's A, b its B, u d its d-pad up and down.
  void Play(const std::string& script) {
    for (char token : script) {
      const std::int64_t next = engine_.platform().frame() + 1;
      switch (token) {
        case 'U': engine_.platform().PressKeyAt(next, keys::kUp); break;
        case 'D': engine_.platform().PressKeyAt(next, keys::kDown); break;
        case 'L': engine_.platform().PressKeyAt(next, keys::kLeft); break;
        case 'R': engine_.platform().PressKeyAt(next, keys::kRight); break;
        case 'P': engine_.platform().PressKeyAt(next, keys::kReturn); break;
        case 'S': engine_.platform().PressKeyAt(next, keys::kSpace); break;
        case 'E': engine_.platform().PressKeyAt(next, keys::kEscape); break;
        case 'a': engine_.platform().PressGamepadButtonAt(next, engine::GamepadButton::A); break;
        case 'b': engine_.platform().PressGamepadButtonAt(next, engine::GamepadButton::B); break;
        case 'u': engine_.platform().PressGamepadButtonAt(next, engine::GamepadButton::DpadUp); break;
        case 'd': engine_.platform().PressGamepadButtonAt(next, engine::GamepadButton::DpadDown); break;
        default: FAIL() << "unknown token " << token;
      }
      engine_.Step(2, kDt);
    }
    engine_.Step(60, kDt);
  }

  std::string Focused() {
    engine::Ref<engine::Selectable> focused = engine_.world().Service<engine::UiSystem>().focus().focused();
    return focused ? focused->node().name() : "none";
  }
  bool Shown(const char* path) {
    engine::Ref<engine::Node> node = engine_.world().FindNode(path);
    return node && node->activeInHierarchy();
  }
  engine::World& world() { return engine_.world(); }

 private:
  gametest::GameTestEngine engine_{"menu_keys", std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"};
};

struct FocusCase {
  const char* script;
  const char* focused;
};

// The home screen of a new player: New game, the level list and its Play button side by side,
// Options; then the options dialog, the quit dialog (Esc or B) and the open level list.
const FocusCase kHomeCases[] = {
    {"", "none"},
    {"D", home_canvas::kNewGameButton},
    {"P", home_canvas::kNewGameButton},
    {"DD", home_canvas::kLevelList},
    {"DDR", home_canvas::kPlayLevelButton},
    {"DDRL", home_canvas::kLevelList},
    {"DDRD", home_canvas::kOptionsButton},
    {"DDDU", home_canvas::kLevelList},
    {"DDU", home_canvas::kNewGameButton},
    {"dd", home_canvas::kLevelList},
    {"ddu", home_canvas::kNewGameButton},
    {"DDDPD", home_canvas::kMusicSwitch},
    {"DDDPDD", home_canvas::kSoundSwitch},
    {"DDDPDDD", home_canvas::kCalibrateButton},
    {"DDDPDDDD", home_canvas::kCloseButton},
    {"DDDPDDDDP", home_canvas::kOptionsButton},  // the dialog closed: back on the screen's control
    {"ED", "btnConfirm"},
    {"EDD", "btnCancel"},
    {"bD", "btnConfirm"},
    {"EDDP", "none"},                              // Cancel closed it; the focus starts again
    {"DDP", home_canvas::kLevelList},              // the list is open, on its chosen row
};

TEST(MenuKeys, ArrowsAndTheDpadMoveTheFocusOnTheHomeScreenAndItsDialogs) {
  for (const FocusCase& c : kHomeCases) {
    SCOPED_TRACE(c.script);
    MenuRun run;
    run.Start();
    run.Play(c.script);
    EXPECT_EQ(run.Focused(), c.focused);
  }
}

TEST(MenuKeys, EscapeAndBOpenTheQuitDialogAndCloseItAgain) {
  for (const char* open : {"E", "b"}) {
    SCOPED_TRACE(open);
    MenuRun run;
    run.Start();
    run.Play(open);
    EXPECT_TRUE(run.Shown("HomeCanvas/QuitDialog"));
    run.Play(open);
    EXPECT_FALSE(run.Shown("HomeCanvas/QuitDialog"));
  }
}

TEST(MenuKeys, EnterSpaceAndAPressTheFocusedControl) {
  for (const char* script : {"DDDP", "DDDS", "DDDa"}) {
    SCOPED_TRACE(script);
    MenuRun run;
    run.Start();
    run.Play(script);
    EXPECT_TRUE(run.Shown("HomeCanvas/OptionDialog"));
  }
}

TEST(MenuKeys, TheLevelListOpensAndItsRowIsChosenByKeys) {
  MenuRun run;
  run.Start();
  engine::Ref<engine::Node> list = run.world().FindNode("HomeCanvas/HomePanel/ddLevel");
  ASSERT_TRUE(list);
  engine::Ref<engine::Dropdown> dropdown = list->GetComponent<engine::Dropdown>();
  run.Play("DDP");
  EXPECT_TRUE(dropdown->isExpanded());
  run.Play("DDUP");
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  run.Play("RP");  // Play: into level 1
  EXPECT_EQ(run.world().activeSceneName(), "MainGame");
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 1);
}

// In a level the keys are taps; the pause dialog (Esc) is a menu: music, sound, Continue, Home.
TEST(MenuKeys, NewGameByKeysThenEscapePausesAndContinueByKeysResumes) {
  MenuRun run;
  run.Start();
  run.Play("DP");
  ASSERT_EQ(run.world().activeSceneName(), "MainGame");
  EXPECT_EQ(run.Focused(), "none") << "the play screen's pause button takes no focus";
  run.Play("E");
  ASSERT_TRUE(run.Shown("IngameCanvas/PauseDialog"));
  run.Play("D");
  EXPECT_EQ(run.Focused(), "tglMusic");
  run.Play("DD");
  EXPECT_EQ(run.Focused(), "btnContinue");
  run.Play("P");
  EXPECT_FALSE(run.Shown("IngameCanvas/PauseDialog"));
  EXPECT_EQ(run.Focused(), "none");
}

// The panels at the end of a level: won (the auto player taps) or failed (nobody taps).
TEST(MenuKeys, TheEndPanelsAreMenus) {
  struct EndCase {
    bool autoplay;
    const char* panel;
    const char* first;
    const char* second;
  };
  const EndCase cases[] = {{true, "IngameCanvas/LevelCompletedUI", "btnNextLevel", "btnCompletedHome"},
                           {false, "IngameCanvas/RetryLevelUI", "btnRetry", "btnRetryHome"}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.panel);
    MenuRun run;
    ApplicationOptions options;
    options.startLevel = 0;
    options.play.autoplay = c.autoplay;
    run.Start(options);
    ASSERT_TRUE(run.StepUntilShown(c.panel, 60 * 20));
    run.Play("D");
    EXPECT_EQ(run.Focused(), c.first);
    run.Play("D");
    EXPECT_EQ(run.Focused(), c.second);
    run.Play("U");
    EXPECT_EQ(run.Focused(), c.first);
  }
}

}  // namespace
