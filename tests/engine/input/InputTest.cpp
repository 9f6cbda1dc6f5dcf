#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

TEST(Input, PressesCountOnlyInTheFrameTheyHappen) {
  Input in;
  in.BeginFrame();
  in.KeyDown(32);
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_TRUE(in.GetKeyDown(32));
  in.BeginFrame();
  in.KeyDown(32);  // auto-repeat while held is not a new press
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.GetKey(32));
  in.KeyUp(32);
  in.BeginFrame();
  in.GamepadButtonDown();
  EXPECT_TRUE(in.anyKeyDown());
}

TEST(Input, MouseActsAsATouchThroughAllPhases) {
  Input in;
  in.BeginFrame();
  in.MouseButtonDown(0, {10, 20});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, Input::kMouseFingerId);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.anyKeyDown());
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.MouseMoved({12, 20});
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  in.BeginFrame();
  in.MouseButtonUp(0, {12, 20});
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);  // out of range: a default touch
}

TEST(Input, QuickTapWithinOneFrameIsNotLost) {
  Input in;
  in.BeginFrame();
  in.TouchBegan(3, {1, 1});
  in.TouchEnded(3, {1, 1});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, PressTakenByTheInterfaceIsNotAGameTap) {
  Input in;
  in.BeginFrame();
  in.MouseButtonDown(0, {5, 5});
  in.TakePointerPress(Input::kMouseFingerId);
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.IsTouchTaken(Input::kMouseFingerId));
  in.TouchBegan(1, {9, 9});  // a second finger the interface did not take still counts
  EXPECT_TRUE(in.anyKeyDown());
  in.BeginFrame();
  in.TouchBegan(2, {1, 1});
  in.TakePointerPress(2);
  in.KeyDown(65);  // a key press alongside a taken touch still counts
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_FALSE(in.IsTouchTaken(Input::kMouseFingerId));  // taken marks last one frame
}

// Every kind of press keeps the moment it was pressed, in the order the presses came; a press
// the interface took is no tap, a press without a moment has none, and a new frame forgets them.
TEST(Input, EachPressCarriesItsMomentAndTheInterfacesPressesAreNoTaps) {
  Input input;
  input.BeginFrame();
  input.KeyDown(32, 1.25);
  input.KeyDown(32, 1.5);  // held: no new press
  input.MouseButtonDown(0, {10, 10}, 1.3);
  input.MouseButtonDown(2, {10, 10}, 1.35);
  input.TouchBegan(4, {20, 20}, 1.4);
  input.GamepadButtonDown(1.45);
  input.GamepadButtonDown();
  input.TakePointerPress(Input::kMouseFingerId);

  ASSERT_EQ(input.presses().size(), 6u);
  EXPECT_TRUE(input.presses()[1].taken);
  const std::vector<std::optional<double>> expected = {1.25, 1.35, 1.4, 1.45, std::nullopt};
  EXPECT_EQ(input.TapMoments(), expected);

  input.BeginFrame();
  EXPECT_TRUE(input.presses().empty());
  EXPECT_TRUE(input.TapMoments().empty());
}

// A key or gamepad press the interface used in a menu is no tap; the others of the frame still
// are, and the screens still see the key go down. Gamepad buttons are told apart by name.
TEST(Input, KeyAndGamepadPressesTakenByTheInterfaceAreNoTaps) {
  Input in;
  in.BeginFrame();
  in.KeyDown(13, 2.0);
  in.GamepadButtonDown(GamepadButton::A, 2.1);
  in.GamepadButtonDown(GamepadButton::B, 2.2);
  EXPECT_TRUE(in.GetGamepadButtonDown(GamepadButton::A));
  EXPECT_FALSE(in.GetGamepadButtonDown(GamepadButton::DpadUp));
  in.TakeKeyPress(13);
  in.TakeGamepadPress(GamepadButton::A);
  in.TakeKeyPress(99);  // never pressed: nothing happens
  EXPECT_TRUE(in.GetKeyDown(13));
  EXPECT_EQ(in.TapMoments(), std::vector<std::optional<double>>{2.2});
  EXPECT_TRUE(in.anyKeyDown()) << "B was not taken";
  in.TakeGamepadPress(GamepadButton::B);
  EXPECT_FALSE(in.anyKeyDown());

  in.BeginFrame();
  EXPECT_FALSE(in.GetGamepadButtonDown(GamepadButton::A));
  in.GamepadButtonDown();
  EXPECT_TRUE(in.GetGamepadButtonDown(GamepadButton::Other));
  EXPECT_TRUE(in.anyKeyDown());
}
