// Menus by keyboard and gamepad: the arrows and the d-pad move the focus between the controls
// a FocusGroup admits, Enter, Space and A press the focused one, and the keys used are not taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// A menu of a button on top, two side by side under it and a switch at the bottom, in that
// layout order:
//            top
//      left       right
//            music
struct MenuScene : UiHarness {
  MenuScene() {
    // One group on the canvas node admits the controls placed under it.
    group = canvasNode->AddComponent<FocusGroup>();
    // The order of this list is the layout order that breaks ties, with the switch created last.
    // Reordering it changes the results expected in kCases.
    for (const auto& [name, position] : std::vector<std::pair<std::string, Vec2>>{
             {"top", {0, 400}}, {"left", {-250, 0}}, {"right", {250, 0}}}) {
      Ref<Node> node = Element(name, {0.5f, 0.5f}, position, {400, 120});
      node->AddComponent<Image>();
      // The name is copied into the handler because the list it comes from is gone after the loop,
      // long before a click.
      node->AddComponent<Button>()->onClick.Join([this, name = name] { clicked.push_back(name); });
    }
    Ref<Node> music = Element("music", {0.5f, 0.5f}, {0, -400}, {200, 100});
    music->AddComponent<Image>();
    toggle = music->AddComponent<Toggle>();
  }

  std::string FocusedName() const {
    Ref<Selectable> focused = ui.focus().focused();
    // A null reference means that no control has the focus.
    return focused ? focused->node().name() : "none";
  }

  // One frame per key of `keys`: U D L R are the arrows, P the press (Enter).
  void PressKeys(const std::string& keys) {
    // The key goes up in the frame it goes down, so a doubled letter such as DD is two separate
    // presses.
    for (char k : keys) Frame(kDt, [k](Input& in) { in.KeyDown(KeyOf(k)); in.KeyUp(KeyOf(k)); });
  }
  // The same on a gamepad: the d-pad and A.
  void PressPad(const std::string& keys) {
    // No release is sent: each button-down event is a press of its own, even for the same button
    // twice.
    for (char k : keys) Frame(kDt, [k](Input& in) { in.GamepadButtonDown(ButtonOf(k)); });
  }
  // P relies on the default branch, so a mistyped letter in a case would act as Enter.
  static KeyCode KeyOf(char k) {
    switch (k) {
      case 'U': return keys::kUp;
      case 'D': return keys::kDown;
      case 'L': return keys::kLeft;
      case 'R': return keys::kRight;
      default: return keys::kReturn;
    }
  }
  static GamepadButton ButtonOf(char k) {
    switch (k) {
      case 'U': return GamepadButton::DpadUp;
      case 'D': return GamepadButton::DpadDown;
      case 'L': return GamepadButton::DpadLeft;
      case 'R': return GamepadButton::DpadRight;
      default: return GamepadButton::A;
    }
  }

  Ref<FocusGroup> group;
  Ref<Toggle> toggle;
  std::vector<std::string> clicked;
};

// The keys to send to a fresh menu and the state expected after the last of them. `clicked` lists
// button names in the order pressed, and `musicOn` is the switch, which starts off.
struct NavigationCase {
  const char* keys;
  const char* focused;
  std::vector<std::string> clicked;
  bool musicOn;
};

// DDRDU step by step: top, left, right, music, then up from music. Left and right lie 250 to
// either side and equally high, so they tie and layout order picks left, even though the focus
// came from right.
const NavigationCase kCases[] = {
    {"", "none", {}, false},
    {"D", "top", {}, false},                      // the first key focuses the first control
    {"P", "top", {}, false},                      // ... the press key too, without pressing it
    {"DU", "top", {}, false},                     // nothing above: the focus stays
    {"DD", "left", {}, false},                    // two at the same distance: layout order
    {"DDR", "right", {}, false},
    {"DDRL", "left", {}, false},
    {"DDRR", "right", {}, false},                 // nothing further right
    {"DDD", "music", {}, false},
    {"DDRDU", "left", {}, false},                 // up from the bottom: the nearest, then layout order
    {"DP", "top", {"top"}, false},
    {"DDRPP", "right", {"right", "right"}, false},
    {"DDDP", "music", {}, true},                  // a switch toggles
    {"DDDPP", "music", {}, false},
};

TEST(FocusNavigatorTest, ArrowsAndTheDpadMoveTheFocusAndEnterOrAPressesIt) {
  for (bool pad : {false, true}) {
    for (const NavigationCase& c : kCases) {
      MenuScene s;
      // Draws the menu once before any key. It is also the frame that the case without keys is
      // judged on.
      s.Frame();
      // Both devices run the same table, so a case added there is tested on each.
      pad ? s.PressPad(c.keys) : s.PressKeys(c.keys);
      const std::string what = std::string(pad ? "pad " : "keys ") + c.keys;
      EXPECT_EQ(s.FocusedName(), c.focused) << what;
      EXPECT_EQ(s.clicked, c.clicked) << what;
      EXPECT_EQ(s.toggle->isOn(), c.musicOn) << what;
    }
  }
}

TEST(FocusNavigatorTest, SpaceAndKeypadEnterPressLikeEnter) {
  for (KeyCode key : {keys::kSpace, keys::kKeypadEnter}) {
    MenuScene s;
    s.PressKeys("D");
    // The key is not released here, so the click comes with the key going down, unlike a pointer's
    // click, which waits for the release.
    s.Frame(UiHarness::kDt, [key](Input& in) { in.KeyDown(key); });
    EXPECT_EQ(s.clicked, std::vector<std::string>{"top"}) << key;
  }
}

TEST(FocusNavigatorTest, TheKeysItUsesAreNotTapsAndOtherKeysAre) {
  MenuScene s;
  // Nothing is focused yet, so this key merely gives the focus to the first control. Even so it
  // counts as used and is kept from the game's taps.
  s.Frame(UiHarness::kDt, [](Input& in) { in.KeyDown(keys::kSpace); });
  EXPECT_FALSE(s.input.anyKeyDown()) << "a menu key is not a game tap";
  EXPECT_TRUE(s.input.TapMoments().empty());
  // Taps and keys are separate views of the input: taking a key removes the tap but leaves the key
  // itself readable.
  EXPECT_TRUE(s.input.GetKeyDown(keys::kSpace)) << "screens can still see the key";

  s.Frame(UiHarness::kDt, [](Input& in) { in.KeyDown(keys::kEscape); });
  EXPECT_TRUE(s.input.GetKeyDown(keys::kEscape)) << "Escape is left to the screens";
  EXPECT_TRUE(s.input.anyKeyDown());
  s.Frame(UiHarness::kDt, [](Input& in) { in.GamepadButtonDown(GamepadButton::B); });
  EXPECT_TRUE(s.input.GetGamepadButtonDown(GamepadButton::B));
  EXPECT_TRUE(s.input.anyKeyDown()) << "B is left to the screens";
}

TEST(FocusNavigatorTest, WithoutAnEnabledFocusGroupKeysStayTaps) {
  for (bool removeGroup : {false, true}) {
    MenuScene s;
    if (removeGroup) {
      s.world.Destroy(s.group);
      // Gives the destruction a frame to take effect before the first key arrives. Disabling needs
      // none.
      s.Frame();
    } else {
      s.group->SetEnabled(false);
    }
    s.Frame(UiHarness::kDt, [](Input& in) { in.KeyDown(keys::kSpace); });
    s.Frame(UiHarness::kDt, [](Input& in) { in.KeyDown(keys::kDown); });
    EXPECT_EQ(s.FocusedName(), "none");
    EXPECT_TRUE(s.input.anyKeyDown()) << "the key is a tap";
    // With no focus to act on, Enter presses nothing.
    s.Frame(UiHarness::kDt, [](Input& in) { in.KeyDown(keys::kReturn); });
    EXPECT_TRUE(s.clicked.empty());
  }
}

TEST(FocusNavigatorTest, ADialogsBackdropKeepsTheScreenUnderItOutOfReach) {
  MenuScene s;
  s.PressKeys("DD");
  ASSERT_EQ(s.FocusedName(), "left");
  Ref<Node> dialog = s.Element("dialog", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  // A raycast image over the full screen makes the controls beneath it unreachable, for the focus
  // just as for a press.
  dialog->AddComponent<Image>()->SetRaycastTarget(true);
  // A child of the backdrop, so it is drawn over it and stays within reach.
  Ref<Node> ok = s.Element("ok", {0.5f, 0.5f}, {0, -600}, {300, 120}, dialog.get());
  ok->AddComponent<Image>();
  ok->AddComponent<Button>()->onClick.Join([&s] { s.clicked.push_back("ok"); });
  s.Frame();
  EXPECT_EQ(s.FocusedName(), "none") << "the focus left the covered screen";
  // The first U gives the focus to `ok`, the second finds nothing above it, and P presses it.
  s.PressKeys("UUP");  // only the dialog's button can take the focus
  EXPECT_EQ(s.FocusedName(), "ok");
  EXPECT_EQ(s.clicked, std::vector<std::string>{"ok"});

  dialog->SetActive(false);
  s.Frame();
  // The covered control was remembered while the dialog was up, so no key is needed to get back to
  // it.
  EXPECT_EQ(s.FocusedName(), "left") << "the dialog went: the focus is back where it was";
}

TEST(FocusNavigatorTest, TheMouseStillClicksAndLeavesTheFocusWhereItWas) {
  MenuScene s;
  s.PressKeys("DD");
  s.Tap(s.CentreOf(*s.world.FindNode("Canvas/right")));
  // Moves the pointer to a corner away from the controls, to show that the focus does not follow
  // the mouse.
  s.Frame(UiHarness::kDt, [](Input& in) { in.MouseMoved({10, 10}); });
  EXPECT_EQ(s.clicked, std::vector<std::string>{"right"});
  EXPECT_EQ(s.FocusedName(), "left");
  // Enter presses the focused control, not the one clicked last.
  s.PressKeys("P");
  EXPECT_EQ(s.clicked, (std::vector<std::string>{"right", "left"}));
}

TEST(FocusNavigatorTest, TheFocusedControlIsFramedAndNothingElse) {
  MenuScene s;
  s.Frame();
  // The frame's quads are named after the node with /Focus added. Before the first key none may be
  // drawn.
  for (const UiQuad& quad : s.drawn.quads) EXPECT_EQ(quad.nodeName.find("/Focus"), std::string::npos) << quad.nodeName;
  s.PressKeys("DDR");
  int frames = 0;
  for (const UiQuad& quad : s.drawn.quads) {
    if (quad.nodeName.find("/Focus") == std::string::npos) continue;
    EXPECT_EQ(quad.nodeName, "right/Focus");
    ++frames;
  }
  EXPECT_EQ(frames, 4) << "four sides around the focused button";
}

TEST(FocusNavigatorTest, ADropdownOpensMovesAlongItsRowsAndChoosesOne) {
  MenuScene s;
  Ref<Node> node = s.Element("levels", {0.5f, 0.5f}, {0, 800}, {600, 100});
  node->AddComponent<Image>();
  Ref<Dropdown> dropdown = node->AddComponent<Dropdown>(std::vector<std::string>{"Level 0", "Level 1", "Level 2"});
  // Row 1 and not the default 0, so that opening on the chosen row can be told from opening on the
  // first.
  dropdown->SetValueWithoutNotify(1);
  // The dropdown is placed highest but was created last, so the first key still goes to `top`. U
  // then moves up to it and P opens it.
  s.PressKeys("D");  // the buttons come first in layout order
  ASSERT_EQ(s.FocusedName(), "top");
  s.PressKeys("UP");
  ASSERT_EQ(s.FocusedName(), "levels");
  ASSERT_TRUE(dropdown->isExpanded());
  EXPECT_EQ(s.ui.focus().focusedRow(), 1) << "the list opens on the chosen row";
  EXPECT_TRUE(s.drawn.FindQuad("levels/Item 1/Focus"));
  s.PressKeys("DDD");  // stops at the last row
  EXPECT_EQ(s.ui.focus().focusedRow(), 2);
  // From row 2 it takes two steps to row 0. The other two are used up at the end of the list and
  // do not move the focus to another control.
  s.PressKeys("UUUU");
  EXPECT_EQ(s.ui.focus().focusedRow(), 0);
  s.PressKeys("P");
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(s.FocusedName(), "levels");
  // -1 means that no row is focused, as the list is closed.
  EXPECT_EQ(s.ui.focus().focusedRow(), -1);
  s.PressKeys("D");
  EXPECT_EQ(s.FocusedName(), "top") << "the list closed: the arrows move between controls again";
}

TEST(FocusNavigatorTest, AFocusedControlThatLeavesTheScreenLosesTheFocus) {
  MenuScene s;
  s.PressKeys("DD");
  s.world.FindNode("Canvas/left")->SetActive(false);
  s.Frame();
  // The focus does not jump to a neighbour: the next key starts from nothing focused.
  EXPECT_EQ(s.FocusedName(), "none");
}

}  // namespace
}  // namespace engine
