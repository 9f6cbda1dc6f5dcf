#pragma once
// An on/off switch. A click flips it; the knob then slides from one end to the other over
// transitionSeconds, and the background colour blends from offColor to onColor with it.
//
// Timing: the transition moves on in each Update by the world's frame time, starting with the
// frame after the change (the frame of the change shows where the knob was), so a 0.2 s
// transition at 0.05 s per frame reaches its end four frames after the click. Reversing during a
// transition turns back from where the knob is, at the same speed. progress() is the linear
// position (0 off, 1 on); the knob and colour follow it through transitionEase.
//
// onValueChanged(isOn) is raised when the value changes through a click or SetIsOn, not through
// SetIsOnWithoutNotify.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/Ease.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;

class Toggle final : public Selectable {
 public:
  static constexpr float kDefaultTransitionSeconds = 0.2f;
  static constexpr Color kDefaultOffColor{0.55f, 0.55f, 0.6f, 1};
  static constexpr Color kDefaultOnColor{0.3f, 0.8f, 0.45f, 1};

  Toggle() = default;
  explicit Toggle(bool isOn) : isOn_(isOn), progress_(isOn ? 1.f : 0.f) {}

  bool isOn() const { return isOn_; }
  // Sets the value; animate false jumps to the end at once. Raises onValueChanged on a change.
  void SetIsOn(bool on, bool animate = true);
  void SetIsOnWithoutNotify(bool on, bool animate = true);

  float transitionSeconds() const { return transitionSeconds_; }
  // 0 makes every change instant; a negative value is refused with a warning.
  void SetTransitionSeconds(float seconds);
  Ease transitionEase() const { return ease_; }
  void SetTransitionEase(Ease ease) { ease_ = ease; }

  float progress() const { return progress_; }
  float easedProgress() const { return ApplyEase(ease_, progress_); }
  bool isTransitioning() const { return progress_ != (isOn_ ? 1.f : 0.f); }

  // The knob node and its local positions at the off and on ends.
  void SetKnob(Ref<Node> knob, Vec2 offPosition, Vec2 onPosition);
  Ref<Node> knob() const { return knob_; }
  // The image whose colour blends between the two (none: no colour change).
  void SetBackground(Ref<Image> background, Color offColor = kDefaultOffColor, Color onColor = kDefaultOnColor);
  Ref<Image> background() const { return background_; }

  Event<bool> onValueChanged;

 protected:
  void OnClick() override { SetIsOn(!isOn_); }
  void Update() override;

 private:
  void Change(bool on, bool animate, bool notify);
  void ApplyVisuals();
  std::int64_t currentFrame() const;

  bool isOn_ = false;
  float progress_ = 0;
  float transitionSeconds_ = kDefaultTransitionSeconds;
  Ease ease_ = Ease::Linear;
  std::int64_t changedFrame_ = -1;
  Ref<Node> knob_;
  Vec2 knobOff_;
  Vec2 knobOn_;
  Ref<Image> background_;
  Color offColor_ = kDefaultOffColor;
  Color onColor_ = kDefaultOnColor;
};

}  // namespace engine
