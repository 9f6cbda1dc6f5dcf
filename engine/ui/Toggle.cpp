/*
 * Keeps two values per switch: the boolean, which flips at once, and a linear progress that Update
 * moves toward it. Both value setters go through Change, and Change, Update and the two attaching
 * setters finish with ApplyVisuals, which derives the knob position and colour afresh from the
 * progress. The frame number stored by Change makes Update sit out that frame.
 */
#include "engine/ui/Toggle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberText.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool animate) { Change(on, animate, true); }

void Toggle::SetIsOnWithoutNotify(bool on, bool animate) { Change(on, animate, false); }

void Toggle::SetTransitionSeconds(float seconds) {
  // Negated so that NaN is refused as well, since NaN >= 0 is false.
  if (!(seconds >= 0)) {
    Log::Warning("Toggle '" + name() + "': transition time " + NumberText(seconds) +
                 " s ignored; it must be 0 or more");
    return;
  }
  transitionSeconds_ = seconds;
}

void Toggle::SetKnob(Ref<Node> knob, Vec2 offPosition, Vec2 onPosition) {
  knob_ = knob;
  knobOff_ = offPosition;
  knobOn_ = onPosition;
  ApplyVisuals();
}

void Toggle::SetBackground(Ref<Image> background, Color offColor, Color onColor) {
  background_ = background;
  offColor_ = offColor;
  onColor_ = onColor;
  ApplyVisuals();
}

void Toggle::Change(bool on, bool animate, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  // Also runs when the value is unchanged, so SetIsOn(true, false) during a slide to on completes
  // the slide.
  if (!animate || transitionSeconds_ == 0) progress_ = on ? 1.f : 0.f;
  if (changed) changedFrame_ = currentFrame();
  ApplyVisuals();
  // Raised last, so a handler finds the value and the visuals already updated.
  if (changed && notify) onValueChanged.Raise(isOn_);
}

void Toggle::Update() {
  if (!isTransitioning() || currentFrame() == changedFrame_) return;
  const float target = isOn_ ? 1.f : 0.f;
  // Share of the full travel for this frame: 0.05 s of 0.2 s is 0.25.
  const float step = world().deltaTime() / transitionSeconds_;
  // Snapping within a hair of the end keeps float sums (0.05 * 4) from leaving 0.9999999.
  constexpr float kSnap = 1e-5f;
  if (target > progress_) {
    progress_ = progress_ + step >= target - kSnap ? target : progress_ + step;
  } else {
    progress_ = progress_ - step <= target + kSnap ? target : progress_ - step;
  }
  ApplyVisuals();
}

void Toggle::ApplyVisuals() {
  const float t = easedProgress();
  if (Node* knob = knob_.get()) {
    const Vec2 p = knobOff_ + (knobOn_ - knobOff_) * t;
    knob->SetLocalPosition({p.x, p.y, knob->localPosition().z});
  }
  if (Image* background = background_.get()) background->SetColor(math::Lerp(offColor_, onColor_, t));
}

std::int64_t Toggle::currentFrame() const { return world().time().frameCount; }

}  // namespace engine
