/*
 * Starts the application's scenes in a test engine with a start level in the options and checks
 * which state they reach: an existing level leads to Play, any other stays at Home with a warning
 * and no saved progress. Both tests keep one order: install the silent music plugin, load the user
 * data, register the scenes with the options, load the start scene, then step frames. The plugin
 * is installed globally, so each ends by resetting it.
 */
#include "game/app/StartShortcut.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/app/SceneManager.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/scenes/ApplicationScenes.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;

namespace {

constexpr float kDt = 1.f / 60.f;

bool InState(SceneManager::State s) { return SceneManager::SM()->currentState->stateID() == EnumKey(s); }

}  // namespace

TEST(StartShortcut, ALevelThatDoesNotExistStaysHomeAndSavesNothing) {
  for (int level : {17, 1000, -1}) {
    engine::LogCapture log;
    // Adding 1 keeps a minus sign out of the name: level -1 gives the suffix 0.
    gametest::GameTestEngine e("start_shortcut_" + std::to_string(level + 1),
                               std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources");
    MusicPlugin::Install(MusicPluginApi::Silent());
    UserData::LoadUserData();
    ApplicationOptions options;
    options.startLevel = level;
    RegisterApplicationScenes(e.world(), options);
    e.world().LoadScene(kStartSceneName);
    // Thirty frames are half a second, which gives a wrongly accepted level time to leave Home.
    e.Step(30, kDt);
    EXPECT_TRUE(InState(SceneManager::State::Home)) << level;
    EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 0) << level;
    EXPECT_EQ(UserData::GetInstance().MaxLevel(), 0) << level;
    // MaxLevel() is 0 both for a stored zero and for nothing stored. Asking for the key with a
    // default of -1 tells them apart: -1 comes back only if nothing was written.
    EXPECT_EQ(e.engine().prefs().GetInt(UserData::KEY_MAX_LEVEL, -1), -1) << level;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "there is no level " + std::to_string(level))) << level;
    MusicPlugin::Reset();
  }
}

TEST(StartShortcut, ALevelFromZeroToSixteenIsPlayedAtOnce) {
  gametest::GameTestEngine e("start_shortcut_play", std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources");
  MusicPlugin::Install(MusicPluginApi::Silent());
  UserData::LoadUserData();
  ApplicationOptions options;
  options.startLevel = 1;
  RegisterApplicationScenes(e.world(), options);
  e.world().LoadScene(kStartSceneName);
  // Three frames, a twentieth of a second, must be enough to reach Play.
  e.Step(3, kDt);
  EXPECT_TRUE(InState(SceneManager::State::Play));
  EXPECT_EQ(UserData::GetInstance().CurrentLevel(), 1);
  MusicPlugin::Reset();
}
