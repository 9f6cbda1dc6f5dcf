// The application as `pivot` starts it in the window, on the headless backend: the first frame
// presented already holds the home screen, the same one the frames after it show.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/UiDrawList.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/scenes/ApplicationScenes.h"
#include "game/ui/HomeCanvasLayout.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;

namespace {

// Both tests start the application on the fixture's headless engine, advance it by fixed frames of
// 1/60 s and judge it by what the renderer last drew or by the active scene. DrawnNames turns a
// draw list into a set, so whole frames can be compared in one check. The fixture sets up silent
// music, the song files and the user data before StartApplication is called.
constexpr float kDt = 1.f / 60.f;

// The names of everything the interface drew in the last frame.
std::set<std::string> DrawnNames(const engine::UiDrawList& ui) {
  std::set<std::string> names;
  for (const engine::UiQuad& quad : ui.quads) names.insert(quad.nodeName);
  // A text goes in with its words, so a label that changes between frames makes the sets differ. A
  // quad goes in by name alone, so a change of its place or colour goes unnoticed.
  for (const engine::UiText& text : ui.texts) names.insert(text.nodeName + ": " + text.text);
  return names;
}

class ApplicationStart : public ::testing::Test {
 protected:
  ApplicationStart() {
    MusicPlugin::Install(MusicPluginApi::Silent());
    for (const char* song : {"bgm11", "bgm12", "bgm13"}) engine_.AddStreamingAsset(std::string("bgm/") + song + ".mp3", "mp3");
    UserData::LoadUserData();
  }
  // This body runs before engine_ is destroyed, so the plugin is reset while the engine still
  // exists.
  ~ApplicationStart() override { MusicPlugin::Reset(); }

  const engine::HeadlessRenderer& Renderer() { return engine_.platform().renderer(); }

  gametest::GameTestEngine engine_{"application_start",
                                   std::filesystem::path(PIVOT_SOURCE_DIR) / "tests/data/resources"};
};

TEST_F(ApplicationStart, TheFirstFramePresentedShowsTheHomeScreen) {
  StartApplication(engine_.world());
  engine_.Step(1, kDt);
  // Exactly one presented frame proves that lastUi() below is the first one.
  ASSERT_EQ(Renderer().presentedFrames(), 1);
  const std::set<std::string> first = DrawnNames(Renderer().lastUi());
  EXPECT_TRUE(first.count(home_canvas::kNewGameButton)) << "the first frame has no New game button";
  EXPECT_FALSE(Renderer().lastUi().texts.empty()) << "the first frame has no text";

  engine_.Step(3, kDt);
  EXPECT_EQ(DrawnNames(Renderer().lastUi()), first) << "the home screen of the first frame is not the one that follows";
}

TEST_F(ApplicationStart, ALevelShortcutStillGoesIntoItsLevel) {
  ApplicationOptions options;
  options.startLevel = 0;
  StartApplication(engine_.world(), options);
  engine_.Step(10, kDt);
  EXPECT_EQ(engine_.world().activeSceneName(), "MainGame");
}

}  // namespace
