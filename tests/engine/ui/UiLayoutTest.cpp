/*
 * Checks how canvas units become screen pixels and where anchored elements end up. The scale cases
 * ask a Canvas directly; the placement tests build nodes under the harness's canvas and ask
 * UiSystem::ScreenRectOf, which needs no frame to be stepped. Screen coordinates have their origin
 * at the bottom left with y growing upwards. The result is optional and is empty for a node
 * without an enabled canvas above it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// Compares with a tolerance of a thousandth of a pixel, since scaled and turned places go through
// float arithmetic.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// One screen and the scale expected on it. A match of 0 takes the width ratio, 1 the height ratio,
// and values between blend the two.
struct ScaleCase {
  const char* what;
  Vec2 screen;
  float match;
  float scale;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Checks the factor and the canvas rectangle against each other: the rectangle times the scale
// must fill the screen on both axes. At 1920x1080 matched to the height, 3413.3 x 1920 units times
// 0.5625 gives the screen back.
TEST_P(CanvasScaleTest, ScalesTheReferenceLayoutToTheScreen) {
  const ScaleCase& c = GetParam();
  World world;
  auto canvas = world.CreateNode("Canvas")->AddComponent<Canvas>();
  canvas->SetMatchWidthOrHeight(c.match);
  EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.scale, 1e-4f) << c.what;
  const LocalRect rect = canvas->CanvasRect(c.screen);
  EXPECT_NEAR(rect.width * c.scale, c.screen.x, 1e-2f) << c.what;
  EXPECT_NEAR(rect.height * c.scale, c.screen.y, 1e-2f) << c.what;
}

// With the width deciding, only the screen's width counts: 1080x2400 stays at scale 1 and the
// canvas becomes 2400 units high instead.
INSTANTIATE_TEST_SUITE_P(
    ReferenceOf1080x1920, CanvasScaleTest,
    ::testing::Values(ScaleCase{"the reference screen itself", {1080, 1920}, 0.5f, 1},
                      ScaleCase{"a smaller 9:16 phone", {720, 1280}, 0.5f, 720.f / 1080},
                      ScaleCase{"a 9:16 tablet twice the size", {2160, 3840}, 0, 2},
                      ScaleCase{"a wide window, width decides", {1920, 1080}, 0, 1920.f / 1080},
                      ScaleCase{"a wide window, height decides", {1920, 1080}, 1, 1080.f / 1920},
                      // log2(1920/1080) and log2(1080/1920) cancel out half way.
                      ScaleCase{"a wide window, both blended", {1920, 1080}, 0.5f, 1},
                      ScaleCase{"a taller phone, width decides", {1080, 2400}, 0, 1}));

// One side of zero is enough for a refusal. The setter leaves the earlier resolution in place,
// here the default, and names the canvas's node in its warning.
TEST(CanvasTest, RefusesAReferenceWithoutArea) {
  World world;
  LogCapture log;
  auto canvas = world.CreateNode("Menu")->AddComponent<Canvas>();
  canvas->SetReferenceResolution({0, 1920});
  EXPECT_EQ(canvas->referenceResolution(), Canvas::kDefaultReferenceResolution);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "Canvas 'Menu': reference resolution 0x1920 ignored; both sides must be positive"));
}

// Anchors and pivot are fractions of the parent and of the element. The position leads from the
// anchor to the pivot, and sizeDelta is added to the span between the anchors: anchors 0 to 1 with
// -40 on a width of 1080 give 1040.
struct AnchorCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  ScreenRect expected;  // on a 1080x1920 screen at scale 1
};

class AnchorTest : public ::testing::TestWithParam<AnchorCase> {};

// Sets the rectangle up step by step, because the harness's Element() puts the pivot at a single
// anchor point and these cases need stretched anchors and pivots elsewhere.
TEST_P(AnchorTest, PlacesTheElementInItsParent) {
  const AnchorCase& c = GetParam();
  UiHarness h;
  auto node = h.world.CreateNode("element", h.canvasNode.get());
  auto rect = node->AddComponent<UiRect>();
  rect->SetAnchors(c.anchorMin, c.anchorMax);
  rect->SetPivot(c.pivot);
  rect->SetSizeDelta(c.sizeDelta);
  node->SetLocalPosition({c.position.x, c.position.y, 0});
  auto placed = UiSystem::ScreenRectOf(*node, h.screen);
  ASSERT_TRUE(placed) << c.what;
  ExpectRect(*placed, c.expected);
}

// In the top-left case the pivot lands at (20, 1890) and the box hangs 80 down from it, so its
// lower edge is at 1810. In the last case the pivot is the middle of the lower edge, so the box
// starts at x 540 - 100 = 440 and stands on y 960.
INSTANTIATE_TEST_SUITE_P(
    OnTheCanvas, AnchorTest,
    ::testing::Values(
        AnchorCase{"centred by default", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100},
                   {490, 910, 100, 100}},
        AnchorCase{"top-left corner, pivot there, moved in", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 80},
                   {20, 1920 - 30 - 80, 200, 80}},
        AnchorCase{"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {300, 100},
                   {1080 - 10 - 300, 10, 300, 100}},
        AnchorCase{"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
                   {20, 20, 1040, 1880}},
        AnchorCase{"a bar across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150},
                   {0, 1770, 1080, 150}},
        AnchorCase{"pivot at the bottom of a centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0},
                   {200, 100}, {440, 960, 200, 100}}));

TEST(UiLayoutTest, AnchoredElementsFollowTheScreenEdgesOnAWideScreen) {
  UiHarness h({1920, 1080});
  h.canvas->SetMatchWidthOrHeight(1);  // scale 0.5625: the canvas is 3413.3 x 1920 units
  auto corner = h.Element("pause", {1, 1}, {-20, -20}, {100, 100});
  auto placed = UiSystem::ScreenRectOf(*corner, h.screen);
  ASSERT_TRUE(placed);
  const float s = 1080.f / 1920;
  ExpectRect(*placed, {1920 - 120 * s, 1080 - 120 * s, 100 * s, 100 * s});
}

TEST(UiLayoutTest, ChildrenFollowTheScaleAndTurnOfTheirParent) {
  UiHarness h;
  auto dialog = h.Element("dialog", {0.5f, 0.5f}, {0, 0}, {600, 400});
  auto button = h.Element("ok", {1, 0}, {0, 0}, {100, 50}, dialog.get());  // at the dialog's bottom-right corner
  dialog->SetLocalScale({0.5f, 0.5f, 1});
  // The dialog shrinks about its centred pivot to 300 x 200, which puts its bottom-right corner at
  // (690, 860). The button, halved to 50 x 25, keeps its own corner there and so starts at x 640.
  ExpectRect(*UiSystem::ScreenRectOf(*dialog, h.screen), {540 - 150, 960 - 100, 300, 200});
  ExpectRect(*UiSystem::ScreenRectOf(*button, h.screen), {640, 860, 50, 25});

  dialog->SetLocalScale({1, 1, 1});
  dialog->SetLocalEulerAngles({0, 0, 90});  // counterclockwise: the button's corner (300, -200) goes to (200, 300)
  // A turned element is reported by its upright bounds. The button covers x 200 to 300 and y -200
  // to -150 around the dialog's centre; after the quarter turn that is x 150 to 200 and y 200 to
  // 300, so width and height change places.
  auto turned = UiSystem::ScreenRectOf(*button, h.screen);
  ExpectRect(*turned, {540 + 150, 960 + 200, 50, 100});
}

// The group has no UiRect, yet the box under it still gets a place, and the group's own position
// of 100 moves it along.
TEST(UiLayoutTest, PlainNodesGroupElementsWithoutALayoutOfTheirOwn) {
  UiHarness h;
  auto group = h.world.CreateNode("group", h.canvasNode.get());
  group->SetLocalPosition({100, 0, 0});
  auto box = h.Element("box", {0, 0}, {0, 0}, {50, 50}, group.get());
  ExpectRect(*UiSystem::ScreenRectOf(*box, h.screen), {100, 0, 50, 50});
}

// A UiRect alone gives no place without a canvas above it. Deactivating the element keeps its
// place, while disabling the canvas takes it away.
TEST(UiLayoutTest, OnlyNodesUnderAnEnabledCanvasHaveAPlaceOnScreen) {
  UiHarness h;
  auto loose = h.world.CreateNode("loose");
  loose->AddComponent<UiRect>();
  EXPECT_FALSE(UiSystem::ScreenRectOf(*loose, h.screen));

  auto hidden = h.Element("hidden", {0, 0}, {0, 0}, {10, 10});
  hidden->SetActive(false);
  EXPECT_TRUE(UiSystem::ScreenRectOf(*hidden, h.screen)) << "inactive elements can still be aimed at";
  h.canvas->SetEnabled(false);
  EXPECT_FALSE(UiSystem::ScreenRectOf(*hidden, h.screen));
}

}  // namespace
}  // namespace engine
