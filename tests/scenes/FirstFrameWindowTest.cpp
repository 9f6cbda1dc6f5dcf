// The application started as `pivot` starts it, in the desktop backend's real window (Mesa's
// OpenGL under the virtual display the test command starts): the first frame presented is the
// home screen, not a black picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "game/audio/MusicPlugin.h"
#include "game/base/UserData.h"
#include "game/scenes/ApplicationScenes.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWidth = 270, kHeight = 480;

// How many pixels of the window's last frame are not black.
int LitPixels(engine::SdlPlatform& platform) {
  const engine::RgbaImage frame = platform.ReadFrame();
  int lit = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const auto pixel = frame.At(x, y);
      if (pixel[0] > 8 || pixel[1] > 8 || pixel[2] > 8) ++lit;
    }
  return lit;
}

TEST(FirstFrameWindow, TheFirstFrameShownIsTheHomeScreen) {
  ASSERT_TRUE(pivot::testing::HasDisplay()) << "no display; run the test under xvfb-run (the test command does)";
  pivot::testing::ScratchFolder folder("pivot_first_frame_window");
  fs::copy(fs::path(PIVOT_SOURCE_DIR) / "tests/data/resources", folder / "resources", fs::copy_options::recursive);
  std::string error;
  pivot::testing::HiddenWindow window = pivot::testing::OpenHiddenWindow(kWidth, kHeight, folder.path(), &error);
  ASSERT_TRUE(window.engine) << error;
  MusicPlugin::Install(MusicPluginApi::Silent());
  UserData::LoadUserData();
  StartApplication(window.engine->world());

  window.engine->Step(kDt);
  const int first = LitPixels(*window.platform);
  window.engine->StepFrames(3, kDt);
  const int later = LitPixels(*window.platform);
  EXPECT_GT(later, kWidth * kHeight / 2) << "the home screen covers the window";
  EXPECT_GT(first, later * 9 / 10) << "the first frame is not the home screen (" << first << " lit pixels, then "
                                   << later << ")";
  window.engine.reset();
  MusicPlugin::Reset();
}

}  // namespace
