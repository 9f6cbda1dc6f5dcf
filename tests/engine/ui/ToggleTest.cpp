/*
 * Drives an on/off switch by touch and by direct calls, and checks its value, the changes it
 * reports and the movement of its knob. SwitchScene builds track, knob and toggle on the harness
 * and records each reported value. The value flips at once, while the progress between the two
 * ends moves on only as frames are run; knob position and track colour follow it. A value set
 * between frames takes its first step in the next frame, but a click handled during a frame shows
 * no movement until the frame after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// A music switch: a 200 x 80 track with a knob that slides from x = -60 to x = +60.
struct SwitchScene : UiHarness {
  explicit SwitchScene(bool on = false) {
    node = Element("music", {0.5f, 0.5f}, {0, 0}, {200, 80});
    auto track = node->AddComponent<Image>();
    knob = Element("knob", {0.5f, 0.5f}, {0, 0}, {70, 70}, node.get());
    knob->AddComponent<Image>();
    toggle = node->AddComponent<Toggle>(on);
    // This also places the knob at the end that matches the starting value, so its position is
    // right before the first frame.
    toggle->SetKnob(knob, {-60, 0}, {60, 0});
    toggle->SetBackground(track, Color::Black(), Color::White());
    // Joined last, so building the scene records nothing. The handler keeps a pointer to this
    // scene, which must therefore stay where it was built.
    toggle->onValueChanged.Join([this](bool v) { changes.push_back(v); });
  }
  float knobX() const { return knob->localPosition().x; }

  Ref<Node> node;
  Ref<Node> knob;
  Ref<Toggle> toggle;
  std::vector<bool> changes;
};

TEST(ToggleTest, AClickSlidesTheKnobOverTheTransitionTime) {
  SwitchScene s;
  EXPECT_EQ(s.knobX(), -60);
  // The centre of the screen, where the switch lies. Press and release come in separate frames,
  // and the value changes with the release.
  s.Frame(0.05f, [](Input& in) { in.TouchBegan(0, {540, 960}); });
  s.Frame(0.05f, [](Input& in) { in.TouchEnded(0, {540, 960}); });
  EXPECT_TRUE(s.toggle->isOn());
  EXPECT_EQ(s.changes, std::vector<bool>{true});
  EXPECT_EQ(s.knobX(), -60) << "the frame of the click shows the knob where it was";
  // Then each 0.05 s frame moves it a quarter of the way across the 0.2 s transition.
  for (float x : {-30.f, 0.f, 30.f, 60.f}) {
    s.Frame(0.05f);
    EXPECT_NEAR(s.knobX(), x, 1e-3f);
  }
  EXPECT_FALSE(s.toggle->isTransitioning());
  EXPECT_EQ(s.drawn.FindQuad("music")->color, Color::White()) << "the track has blended to the on colour";
}

TEST(ToggleTest, TransitionValuesAtExactTimes) {
  struct Case {
    Ease ease;
    float seconds;
    float dt;
    std::vector<float> progress;  // eased, after each frame that follows the change
  };
  // InOutQuad at a quarter of the time gives 2 x 0.25 x 0.25 = 0.125, and at three quarters the
  // mirrored 0.875. The extra 1 in the first row checks that progress stays at the end once it is
  // there.
  const Case cases[] = {
      {Ease::Linear, 0.2f, 0.05f, {0.25f, 0.5f, 0.75f, 1, 1}},
      {Ease::Linear, 0.3f, 0.1f, {1 / 3.f, 2 / 3.f, 1}},
      {Ease::InOutQuad, 0.2f, 0.05f, {0.125f, 0.5f, 0.875f, 1}},
      {Ease::Linear, 0, 0.05f, {1}},  // no transition: on at once
  };
  for (const Case& c : cases) {
    SwitchScene s;
    s.toggle->SetTransitionSeconds(c.seconds);
    s.toggle->SetTransitionEase(c.ease);
    s.Frame(c.dt);
    s.toggle->SetIsOn(true);  // between frames: the next frame is the first step
    for (size_t i = 0; i < c.progress.size(); ++i) {
      s.Frame(c.dt);
      EXPECT_NEAR(s.toggle->easedProgress(), c.progress[i], 1e-4f)
          << "frame " << i << " of a " << c.seconds << " s transition";
    }
    EXPECT_NEAR(s.toggle->easedProgress(), 1, 1e-6f);
    EXPECT_NEAR(s.knobX(), 60, 1e-3f);
  }
}

TEST(ToggleTest, TurningBackMidwayReturnsFromWhereTheKnobIs) {
  SwitchScene s;
  s.Frame();
  s.toggle->SetIsOn(true);
  s.Frames(2);
  EXPECT_NEAR(s.toggle->progress(), 0.5f, 1e-5f);
  // The way back starts at 0.5, so it takes two frames of 0.25 each, not the four of a full
  // transition.
  s.toggle->SetIsOn(false);
  s.Frame();
  EXPECT_NEAR(s.toggle->progress(), 0.25f, 1e-5f);
  s.Frame();
  EXPECT_EQ(s.toggle->progress(), 0);
  EXPECT_EQ(s.changes, (std::vector<bool>{true, false}));
}

TEST(ToggleTest, SetWithoutNotifyOrWithoutAnimation) {
  SwitchScene s(true);
  EXPECT_EQ(s.knobX(), 60) << "a switch made on starts at the on end";
  // Without animation the knob jumps inside the call; no frame is needed.
  s.toggle->SetIsOnWithoutNotify(false, /*animate=*/false);
  EXPECT_EQ(s.knobX(), -60);
  EXPECT_TRUE(s.changes.empty());
  s.toggle->SetIsOn(false);
  EXPECT_TRUE(s.changes.empty()) << "no change, no event";
  s.toggle->SetIsOn(true, /*animate=*/false);
  EXPECT_EQ(s.knobX(), 60);
  EXPECT_EQ(s.changes, std::vector<bool>{true});
}

TEST(ToggleTest, AnInactiveSwitchWaitsAndMovesOnOnceShown) {
  SwitchScene s;
  s.node->SetActive(false);
  s.toggle->SetIsOn(true);
  // Half a second, longer than the whole transition. The value is already on, but progress waits
  // while the node is inactive, and then needs its full four frames.
  s.Frames(10);
  EXPECT_EQ(s.toggle->progress(), 0);
  s.node->SetActive(true);
  s.Frames(4);
  EXPECT_EQ(s.toggle->progress(), 1);
}

TEST(ToggleTest, RefusesANegativeTransitionTime) {
  SwitchScene s;
  LogCapture log;
  // Only negative times are refused; zero is valid and means no transition, as the table above
  // uses it.
  s.toggle->SetTransitionSeconds(-1);
  EXPECT_EQ(s.toggle->transitionSeconds(), Toggle::kDefaultTransitionSeconds);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Toggle 'music': transition time"));
}

}  // namespace
}  // namespace engine
