/*
 * Drives a Button with scripted touches and mouse presses and checks two results together: whether
 * it clicked, and whether the game still sees the press as a tap. Each Frame call feeds input,
 * lets the interface take its presses and draws, after which a test reads the click counter, the
 * Input state and the drawn quads. A press belongs to the control it began on, and the click comes
 * with the release over that same control. A press that no control takes is left to the game.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// A single button in the middle of the screen, 400 by 120, so it covers x 340 to 740 and y 900 to
// 1020.
struct ButtonScene : UiHarness {
  ButtonScene() {
    node = Element("play", {0.5f, 0.5f}, {0, 0}, {400, 120});
    image = node->AddComponent<Image>(Color{0.2f, 0.4f, 1, 1});
    button = node->AddComponent<Button>();
    // The handler holds `this`, so a scene must stay where it was built: clicks on a copy's button
    // would be counted in the original.
    button->onClick.Join([this] { ++clicks; });
  }
  Ref<Node> node;
  Ref<Image> image;
  Ref<Button> button;
  int clicks = 0;
};

// Screen points for a 1080 x 1920 screen with y growing upwards. The second lies 700 below the
// button's lower edge.
constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kOutside{540, 200};

TEST(ButtonTest, ClicksOnReleaseAndTakesThePressFromTheGame) {
  ButtonScene s;
  // A finger id other than 0 shows that the touch is taken under its own id.
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(3, kCentre); });
  EXPECT_EQ(s.clicks, 0) << "the click waits for the release";
  EXPECT_TRUE(s.button->isPressed());
  EXPECT_FALSE(s.input.anyKeyDown()) << "a press on a button is not a game tap";
  EXPECT_TRUE(s.input.IsTouchTaken(3));

  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(3, kCentre); });
  EXPECT_EQ(s.clicks, 1);
  EXPECT_FALSE(s.button->isPressed());
}

// Both events arrive before the frame is processed. Input still shows the touch as begun in this
// frame and as ended in the next, so the click needs the second Frame call.
TEST(ButtonTest, AQuickTapWithinOneFrameStillClicks) {
  ButtonScene s;
  s.Frame(UiHarness::kDt, [](Input& in) {
    in.TouchBegan(0, kCentre);
    in.TouchEnded(0, kCentre);
  });
  EXPECT_FALSE(s.input.anyKeyDown());
  s.Frame();  // the touch shows as ended now
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonTest, TheMouseIsAPointerToo) {
  ButtonScene s;
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseButtonDown(0, kCentre); });
  EXPECT_FALSE(s.input.anyKeyDown());
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseButtonUp(0, kCentre); });
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonTest, PressesElsewhereStayGameTaps) {
  ButtonScene s;
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kOutside); });
  EXPECT_TRUE(s.input.anyKeyDown());
  EXPECT_FALSE(s.input.IsTouchTaken(0));
  // The release is over the button, so position alone would make it a click. What rules it out is
  // where the press began.
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(0, kCentre); });
  EXPECT_EQ(s.clicks, 0) << "releasing over the button after pressing elsewhere is no click";
}

TEST(ButtonTest, SlidingOffBeforeTheReleaseCancelsTheClick) {
  ButtonScene s;
  s.Drag(kCentre, kOutside);
  EXPECT_EQ(s.clicks, 0);
  // A pointer still held here would keep the button pressed with no finger on it.
  EXPECT_EQ(s.ui.heldPointerCount(), 0u);

  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kCentre); });
  // The touch ends right over the button, so only the cancel flag tells it from a click.
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(0, kCentre, /*canceled=*/true); });
  EXPECT_EQ(s.clicks, 0) << "a cancelled touch clicks nothing";
}

TEST(ButtonTest, ShowsThePressedTintWhileHeldAndTheDisabledTintWhenNotInteractable) {
  ButtonScene s;
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kCentre); });
  const Color pressed = Selectable::kDefaultPressedColor;
  // The tint multiplies the image's own colour channel by channel. Blue and alpha are 1 in the
  // image, so blue comes out as the tint's blue alone.
  EXPECT_EQ(s.drawn.FindQuad("play")->color, (Color{0.2f * pressed.r, 0.4f * pressed.g, pressed.b, 1}));
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(0, kCentre); });
  EXPECT_EQ(s.drawn.FindQuad("play")->color, (Color{0.2f, 0.4f, 1, 1}));

  s.button->SetInteractable(false);
  s.Frame();
  // The image has alpha 1, so the drawn alpha is the disabled tint's own.
  EXPECT_EQ(s.drawn.FindQuad("play")->color.a, Selectable::kDefaultDisabledColor.a);
}

TEST(ButtonTest, AControlThatCannotBePressedLetsThePressThrough) {
  struct Case {
    const char* what;
    std::function<void(ButtonScene&)> disable;
  };
  const Case cases[] = {
      {"not interactable", [](ButtonScene& s) { s.button->SetInteractable(false); }},
      {"component disabled", [](ButtonScene& s) { s.button->SetEnabled(false); }},
      {"node inactive", [](ButtonScene& s) { s.node->SetActive(false); }},
      {"under a panel that is not interactable",
       [](ButtonScene& s) { s.canvasNode->AddComponent<Panel>()->SetInteractable(false); }},
  };
  // Each case gets a fresh scene, since the switches would otherwise add up. The image stays drawn
  // in the cases that leave the node active, which shows that a plain image does not hold the
  // press back.
  for (const Case& c : cases) {
    ButtonScene s;
    c.disable(s);
    s.Tap(kCentre);
    EXPECT_EQ(s.clicks, 0) << c.what;
    s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kCentre); });
    EXPECT_TRUE(s.input.anyKeyDown()) << c.what << ": the press is a game tap";
  }
}

TEST(ButtonTest, BecomingNotInteractableWhileHeldDropsTheClick) {
  ButtonScene s;
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kCentre); });
  // Changed between press and release: having been pressable when the finger came down is not
  // enough for a click.
  s.button->SetInteractable(false);
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(0, kCentre); });
  EXPECT_EQ(s.clicks, 0);
}

TEST(ButtonTest, TheTopMostControlGetsThePress) {
  ButtonScene s;
  // Drawn after the first button (a later sibling), so it lies on top where they overlap.
  auto cover = s.Element("cover", {0.5f, 0.5f}, {100, 0}, {400, 120});
  cover->AddComponent<Image>();
  int coverClicks = 0;
  cover->AddComponent<Button>()->onClick.Join([&] { ++coverClicks; });
  s.Tap(kCentre);
  EXPECT_EQ(coverClicks, 1);
  EXPECT_EQ(s.clicks, 0);
  s.Tap({kCentre.x - 180, kCentre.y});  // only the first button reaches here
  EXPECT_EQ(s.clicks, 1);

  // A canvas with a higher sort order is on top of the whole first canvas.
  auto overlay = s.world.CreateNode("Overlay");
  overlay->AddComponent<Canvas>()->SetSortOrder(5);
  auto shield = s.world.CreateNode("shield", overlay.get());
  shield->AddComponent<UiRect>()->Stretch();
  int shieldClicks = 0;
  // The shield has no image: a Button with a stretched rect is enough to catch presses over the
  // whole canvas.
  shield->AddComponent<Button>()->onClick.Join([&] { ++shieldClicks; });
  s.Tap({kCentre.x - 180, kCentre.y});
  EXPECT_EQ(shieldClicks, 1);
  // Still 1 from the tap before the overlay existed, though the point tapped is the same.
  EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonTest, ARaycastImageCatchesPressesAndCountsForItsControl) {
  ButtonScene s;
  // A child of the button's node, so a press that hits the icon counts for the Button above it in
  // the tree.
  auto icon = s.Element("icon", {0.5f, 0.5f}, {0, 0}, {60, 60}, s.node.get());
  icon->AddComponent<Image>()->SetRaycastTarget(true);
  s.Tap(kCentre);
  EXPECT_EQ(s.clicks, 1) << "the icon sits on the button and belongs to it";

  // Not under any Button, so a press that hits it ends there: it is taken from the game but clicks
  // nothing.
  auto backdrop = s.Element("backdrop", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  backdrop->AddComponent<Image>(Color{0, 0, 0, 0.5f})->SetRaycastTarget(true);
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchBegan(0, kCentre); });
  EXPECT_FALSE(s.input.anyKeyDown()) << "a backdrop takes the press from the game";
  s.Frame(UiHarness::kDt, [](Input& in) { in.TouchEnded(0, kCentre); });
  EXPECT_EQ(s.clicks, 1) << "and keeps it from the button below";
}

TEST(ButtonTest, TwoFingersPressTwoButtonsIndependently) {
  ButtonScene s;
  auto other = s.Element("other", {0.5f, 0}, {0, 100}, {400, 120});
  int otherClicks = 0;
  other->AddComponent<Button>()->onClick.Join([&] { ++otherClicks; });
  const Vec2 otherCentre = s.CentreOf(*other);
  s.Frame(UiHarness::kDt, [&](Input& in) {
    in.TouchBegan(1, kCentre);
    in.TouchBegan(2, otherCentre);
  });
  EXPECT_EQ(s.ui.heldPointerCount(), 2u);
  // The fingers lift in the opposite order to their presses, so a mix-up between the two pointers
  // would click the wrong button.
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchEnded(2, otherCentre); });
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(s.clicks, 0);
  s.Frame(UiHarness::kDt, [&](Input& in) { in.TouchEnded(1, kCentre); });
  EXPECT_EQ(s.clicks, 1);
}

// No frame is run here: Click notifies at once and its result tells whether it acted. ControlAt
// follows the same condition, finding no control at the point while the button is not
// interactable.
TEST(ButtonTest, ClickActsOnlyWhenTheButtonCould) {
  ButtonScene s;
  EXPECT_TRUE(s.button->Click());
  s.button->SetInteractable(false);
  EXPECT_FALSE(s.button->Click());
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.ui.ControlAt(s.world, kCentre, s.screen), nullptr);
  s.button->SetInteractable(true);
  EXPECT_EQ(s.ui.ControlAt(s.world, kCentre, s.screen), s.button);
}

}  // namespace
}  // namespace engine
