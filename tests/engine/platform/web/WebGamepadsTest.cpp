#include "engine/platform/web/WebGamepads.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace engine {
namespace {

using Pads = std::map<long, WebGamepads::PadState>;

// A standard pad holding the given buttons, changed at page time `atMs`.
WebGamepads::PadState StandardPad(std::vector<int> held, double atMs = 0) {
  WebGamepads::PadState pad{"pretend pad", "standard", std::vector<bool>(17, false), atMs};
  for (int b : held) pad.down[static_cast<size_t>(b)] = true;
  return pad;
}

// The DSP moment of a page time: one second of DSP time per thousand ms, from 5 s.
double DspAt(double atMs) { return 5.0 + atMs / 1000.0; }

// One frame: the pads' sample applied to a fresh frame of input.
Input Frame(WebGamepads& gamepads, const Pads& pads) {
  Input input;
  input.BeginFrame();
  gamepads.Apply(pads, input, DspAt);
  return input;
}

TEST(WebGamepads, StandardButtonsAreNamedAsOnTheDesktop) {
  struct Case {
    int index;
    GamepadButton button;
  };
  const Case cases[] = {
      {0, GamepadButton::A},         {1, GamepadButton::B},          {2, GamepadButton::X},
      {3, GamepadButton::Y},         {4, GamepadButton::LeftShoulder}, {5, GamepadButton::RightShoulder},
      {6, GamepadButton::Other},     {7, GamepadButton::Other},      {8, GamepadButton::Back},
      {9, GamepadButton::Start},     {10, GamepadButton::LeftStick}, {11, GamepadButton::RightStick},
      {12, GamepadButton::DpadUp},   {13, GamepadButton::DpadDown},  {14, GamepadButton::DpadLeft},
      {15, GamepadButton::DpadRight}, {16, GamepadButton::Guide},    {17, GamepadButton::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(WebGamepads::ButtonOf("standard", c.index), c.button);
  }
  // Without the standard layout the browser does not say which button is which: each is a tap.
  EXPECT_EQ(WebGamepads::ButtonOf("", 0), GamepadButton::Other);
  EXPECT_EQ(WebGamepads::ButtonOf("", 12), GamepadButton::Other);
}

TEST(WebGamepads, AButtonGoingDownIsOnePressStampedWhenThePadChanged) {
  WebGamepads gamepads;
  Frame(gamepads, {{0, StandardPad({})}});
  Input pressed = Frame(gamepads, {{0, StandardPad({0}, 250)}});
  EXPECT_TRUE(pressed.GetGamepadButtonDown(GamepadButton::A));
  EXPECT_TRUE(pressed.anyKeyDown());
  ASSERT_EQ(pressed.TapMoments().size(), 1u);
  EXPECT_DOUBLE_EQ(pressed.TapMoments()[0].value(), 5.25);
  // Held on: no new press; let go and down again: a new one.
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({0}, 250)}}).anyKeyDown());
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({}, 300)}}).anyKeyDown());
  Input again = Frame(gamepads, {{0, StandardPad({13}, 400)}});
  EXPECT_TRUE(again.GetGamepadButtonDown(GamepadButton::DpadDown));
  EXPECT_FALSE(again.GetGamepadButtonDown(GamepadButton::A));
}

TEST(WebGamepads, ButtonsHeldWhenAPadComesAreNotPresses) {
  WebGamepads gamepads;
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({0, 1})}}).anyKeyDown());
  EXPECT_EQ(gamepads.connected(), 1u);
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({0, 1})}}).anyKeyDown());
}

TEST(WebGamepads, APadThatGoesAwayIsForgottenAndStartsAfreshWhenItComesBack) {
  WebGamepads gamepads;
  Frame(gamepads, {{0, StandardPad({})}, {1, StandardPad({})}});
  EXPECT_EQ(gamepads.connected(), 2u);
  EXPECT_FALSE(Frame(gamepads, {{1, StandardPad({})}}).anyKeyDown());
  EXPECT_EQ(gamepads.connected(), 1u);
  EXPECT_FALSE(Frame(gamepads, {}).anyKeyDown());
  EXPECT_EQ(gamepads.connected(), 0u);
  // Back with A held (the press that woke it): not a press until it goes down again.
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({0})}}).anyKeyDown());
  EXPECT_FALSE(Frame(gamepads, {{0, StandardPad({})}}).anyKeyDown());
  EXPECT_TRUE(Frame(gamepads, {{0, StandardPad({0})}}).GetGamepadButtonDown(GamepadButton::A));
}

TEST(WebGamepads, APadReportingMoreButtonsThanBeforeTakesTheNewOnesAsPresses) {
  WebGamepads gamepads;
  WebGamepads::PadState small{"pad", "", {false, false}, 0};
  Frame(gamepads, {{0, small}});
  WebGamepads::PadState larger{"pad", "", {false, false, true}, 10};
  Input input = Frame(gamepads, {{0, larger}});
  EXPECT_TRUE(input.GetGamepadButtonDown(GamepadButton::Other));
}

}  // namespace
}  // namespace engine
