// Bordered pictures drawn in nine pieces: the corners keep the border's size whatever the
// rectangle's, the edges stretch along one axis, the middle both ways; the interface hands the
// border to the backend in screen pixels, and draws hovered controls lighter and focused ones
// with a ring around them.

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/NineSlice.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// Positions and texture coordinates come from float sums and quotients, so they are compared with
// this tolerance rather than exactly.
constexpr float kEps = 1e-4f;

// The label in the last argument tells in a failure message which piece was wrong, as several
// pieces are checked in one test.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
  EXPECT_NEAR(actual.width, expected.width, kEps) << what;
  EXPECT_NEAR(actual.height, expected.height, kEps) << what;
}

TEST(NineSliceTest, CornersKeepTheirSizeAndEdgesStretchAtAnySize) {
  // A 100 x 50 sprite cut 10 px from the left, 5 from the bottom, 20 from the right, 15 from the top.
  const SliceBorder sprite{10, 5, 20, 15};
  // The cases are the sprite's own size, a larger rectangle at the same scale, and one with a
  // negative x whose border is scaled by 2.5. In the last the borders become 25, 12.5, 50 and
  // 37.5, which leaves a middle of 325 x 70.
  struct Case {
    ScreenRect rect;
    float scale;
  } cases[] = {{{0, 0, 100, 50}, 1}, {{30, 40, 900, 300}, 1}, {{-5, 7, 400, 120}, 2.5f}};
  for (const Case& c : cases) {
    const SliceBorder screen = sprite.Scaled(c.scale);
    // The pieces come row by row from the bottom left: 0 to 2 are the bottom row, 4 is the middle,
    // 6 to 8 the top row. The screen border places the pieces and the sprite border cuts the
    // texture; the last four arguments span the whole texture.
    const auto pieces = NineSlice::Pieces(c.rect, screen, {100, 50}, sprite, 0, 1, 0, 1);
    const ScreenRect& r = c.rect;
    ExpectRect(pieces[0].rect, {r.x, r.y, screen.left, screen.bottom}, "bottom-left corner");
    ExpectRect(pieces[2].rect, {r.x + r.width - screen.right, r.y, screen.right, screen.bottom}, "bottom-right corner");
    ExpectRect(pieces[6].rect, {r.x, r.y + r.height - screen.top, screen.left, screen.top}, "top-left corner");
    ExpectRect(pieces[8].rect,
               {r.x + r.width - screen.right, r.y + r.height - screen.top, screen.right, screen.top}, "top-right corner");
    ExpectRect(pieces[4].rect,
               {r.x + screen.left, r.y + screen.bottom, r.width - screen.left - screen.right,
                r.height - screen.bottom - screen.top},
               "middle");
    // The texture is cut at the border, whatever the rectangle: v runs down from the top row.
    EXPECT_NEAR(pieces[0].uLeft, 0, kEps);
    // 10 of the sprite's 100 pixels. The other cuts follow the same way: 5 of 50 from the bottom
    // gives 0.9, 20 of 100 from the right gives 0.8, and 15 of 50 from the top gives 0.3.
    EXPECT_NEAR(pieces[0].uRight, 0.1f, kEps);
    EXPECT_NEAR(pieces[0].vBottom, 1, kEps);
    EXPECT_NEAR(pieces[0].vTop, 0.9f, kEps);
    EXPECT_NEAR(pieces[8].uLeft, 0.8f, kEps);
    EXPECT_NEAR(pieces[8].vTop, 0, kEps);
    EXPECT_NEAR(pieces[8].vBottom, 0.3f, kEps);
    EXPECT_NEAR(pieces[4].uLeft, 0.1f, kEps);
    EXPECT_NEAR(pieces[4].uRight, 0.8f, kEps);
  }
}

TEST(NineSliceTest, ARectangleSmallerThanItsBordersShrinksThemSoThePiecesStillMeet) {
  // Left and right together want 40 pixels but only 20 are there, so both are halved to 15 and 5
  // and the middle column has no width. Unshrunk, the corners would overlap. The height of 200 has
  // room for 30 + 10, so that axis is left alone.
  const SliceBorder border{30, 30, 10, 10};
  const auto pieces = NineSlice::Pieces({0, 0, 20, 200}, border, {80, 80}, border, 0, 1, 0, 1);
  EXPECT_NEAR(pieces[0].rect.width, 15, kEps);  // 30 : 10 kept, 20 wide in all
  EXPECT_NEAR(pieces[2].rect.width, 5, kEps);
  EXPECT_NEAR(pieces[1].rect.width, 0, kEps);
  EXPECT_NEAR(pieces[2].rect.x + pieces[2].rect.width, 20, kEps);
  EXPECT_NEAR(pieces[0].rect.height, 30, kEps) << "the other axis keeps its border";
}

std::shared_ptr<const Sprite> BorderedSprite() {
  // The sprite itself is given no border; a test that wants one sets it on the Image. That is why
  // the same sprite can also serve as the plain, stretched picture.
  return Sprite::Create({.texture = Texture::Solid("button", 100, 50, Color::White()), .rect = {0, 0, 100, 50}});
}

TEST(NineSliceTest, TheDrawListCarriesTheBorderInScreenPixels) {
  // Half the reference width: one canvas unit is half a pixel.
  UiHarness s({540, 960});
  Ref<Node> node = s.Element("panel", {0.5f, 0.5f}, {0, 0}, {600, 300});
  // The second argument is the number of canvas units each sprite pixel of the border takes up,
  // independent of the 600 x 300 size of the node.
  node->AddComponent<Image>(BorderedSprite())->SetSliceBorder({10, 10, 10, 10}, 4);
  Ref<Node> plain = s.Element("plain", {0.5f, 0.5f}, {0, 400}, {600, 300});
  plain->AddComponent<Image>(BorderedSprite());
  s.Frame();
  const UiQuad* quad = s.drawn.FindQuad("panel");
  // A missing quad ends the test here, before the pointer is used.
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->spriteBorder, (SliceBorder{10, 10, 10, 10}));
  EXPECT_EQ(quad->screenBorder, (SliceBorder{20, 20, 20, 20})) << "10 px x 4 units x 0.5 px per unit";
  EXPECT_TRUE(s.drawn.FindQuad("plain")->spriteBorder.empty()) << "no border: stretched as before";
}

// A harness with one bordered button in the middle of the screen. Image and Button sit on the same
// node, so the button's state shows in the colour of the quad named "btn". The tint lies between
// black and white, which leaves room to become both lighter and darker.
struct FocusScene : UiHarness {
  FocusScene() {
    node = Element("btn", {0.5f, 0.5f}, {0, 0}, {400, 120});
    image = node->AddComponent<Image>(BorderedSprite(), Color{0.2f, 0.4f, 0.6f, 1});
    image->SetSliceBorder({10, 10, 10, 10});
    button = node->AddComponent<Button>();
  }
  Ref<Node> node;
  Ref<Image> image;
  Ref<Button> button;
};

TEST(NineSliceTest, AHoveredButtonIsLighterAndAPressedOneDarker) {
  FocusScene s;
  s.Frame();
  const Color normal = s.drawn.FindQuad("btn")->color;
  // The button covers x 340 to 740 and y 900 to 1020, so this point is its centre. The input is
  // handed to the frame itself, and the quad drawn in that same frame already shows the new state.
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseMoved({540, 960}); });
  EXPECT_TRUE(s.button->isHovered());
  const Color hovered = s.drawn.FindQuad("btn")->color;
  EXPECT_GT(hovered.r, normal.r);
  EXPECT_GT(hovered.b, normal.b);
  // Pressed is compared with the normal colour, not the hovered one: it must be darker than a
  // button at rest, although the mouse is still over it.
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseButtonDown(0, {540, 960}); });
  const Color pressed = s.drawn.FindQuad("btn")->color;
  EXPECT_LT(pressed.r, normal.r);
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseButtonUp(0, {540, 960}); });
  EXPECT_FALSE(s.button->isHovered()) << "a click ends the hover until the mouse moves";
  // Five pixels to the side is still inside the button, so it is the movement, not an entry from
  // outside, that brings the hover back.
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseMoved({545, 960}); });
  EXPECT_TRUE(s.button->isHovered());
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseMoved({540, 100}); });
  EXPECT_FALSE(s.button->isHovered()) << "the mouse left it";
  EXPECT_NEAR(s.drawn.FindQuad("btn")->color.r, normal.r, kEps);
}

TEST(NineSliceTest, AFocusedButtonHasARingAroundItsPictureDrawnUnderIt) {
  FocusScene s;
  s.Frame();
  // The ring is a quad of its own, named after the node with a suffix, so it can be found, or
  // found missing, apart from the picture.
  const std::string ringName = std::string("btn") + UiSystem::kFocusRingSuffix;
  EXPECT_FALSE(s.drawn.FindQuad(ringName));
  s.button->SetFocused(true);
  s.Frame();
  const UiQuad* ring = s.drawn.FindQuad(ringName);
  const UiQuad* picture = s.drawn.FindQuad("btn");
  ASSERT_TRUE(ring && picture);
  const float grow = Selectable::kDefaultFocusRingWidth;  // one unit per pixel at 1080 wide
  ExpectRect(ring->rect,
             {picture->rect.x - grow, picture->rect.y - grow, picture->rect.width + 2 * grow,
              picture->rect.height + 2 * grow},
             "ring");
  EXPECT_EQ(ring->color, Selectable::kDefaultFocusColor);
  // The ring reaches out by the same amount on each side, so its border must grow by that amount
  // too for its corners to follow those of the picture.
  EXPECT_EQ(ring->screenBorder.left, picture->screenBorder.left + grow) << "the ring keeps the picture's shape";
  // Both pointers point into the same quad list, so subtracting its start gives their indices. A
  // lower index is drawn earlier and ends up underneath.
  EXPECT_LT(ring - &s.drawn.quads[0], picture - &s.drawn.quads[0]) << "the ring lies under the picture";
  s.button->SetFocused(false);
  s.Frame();
  EXPECT_FALSE(s.drawn.FindQuad(ringName));
}

}  // namespace
}  // namespace engine
