/*
 * Checks how a 9:16 portrait area is fitted into a window and how window points are turned into
 * pixels of that area. The window size is in points and the drawable size in pixels, and the two
 * differ on high-DPI screens.
 */
#include <gtest/gtest.h>

#include "engine/render/Letterbox.h"

using namespace engine;

namespace {

struct ViewportCase {
  const char* name;
  Vec2 window;
  Vec2 drawable;
  PixelViewport expected;
};

class LetterboxViewport : public testing::TestWithParam<ViewportCase> {};

TEST_P(LetterboxViewport, FitsTheLargestPortraitAreaInTheMiddle) {
  const ViewportCase& c = GetParam();
  Letterbox box(c.window, c.drawable);
  EXPECT_EQ(box.viewport(), c.expected);
}

// In the wide case 1080 * 9 / 16 = 607.5 is rounded to 608, and the remaining 1312 pixels leave
// 656 on each side. The lambda turns each case's name into the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxViewport,
    testing::Values(ViewportCase{"exact", {540, 960}, {540, 960}, {0, 0, 540, 960}},
                    ViewportCase{"wide_bars_left_right", {1920, 1080}, {1920, 1080}, {656, 0, 608, 1080}},
                    ViewportCase{"tall_bars_top_bottom", {540, 1200}, {540, 1200}, {0, 120, 540, 960}},
                    ViewportCase{"high_dpi_doubles_pixels", {540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},
                    ViewportCase{"minimised_is_empty", {0, 0}, {0, 0}, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<ViewportCase>& param) { return param.param.name; });

TEST(Letterbox, WindowPointsBecomeScreenPixelsFromTheBottomLeftOfTheDrawnArea) {
  Letterbox box({1920, 1080}, {1920, 1080});  // drawn area 608x1080 from x = 656
  // Window y goes down while screen y goes up, so the window's bottom edge becomes 0.
  EXPECT_EQ(box.WindowToScreen({656, 1080}), Vec2(0, 0));
  EXPECT_EQ(box.WindowToScreen({656 + 608, 0}), Vec2(608, 1080));
  EXPECT_LT(box.WindowToScreen({10, 500}).x, 0) << "a click on the left bar lies off the screen";
  EXPECT_EQ(box.screenSize(), Vec2(608, 1080));
}

TEST(Letterbox, HighDpiWindowsScalePointsToPixels) {
  Letterbox box({540, 960}, {1080, 1920});
  EXPECT_EQ(box.WindowToScreen({270, 480}), Vec2(540, 960));
  // Normalised y also counts from the top: 0.75 down leaves a quarter of 1920, or 480.
  EXPECT_EQ(box.NormalisedToScreen({0.25f, 0.75f}), Vec2(270, 480));
}

}  // namespace
