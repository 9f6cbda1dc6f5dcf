#pragma once
// The common part of the controls a pointer can press: buttons, switches and drop-down lists.
//
// A control is pressed when a pointer goes down on it and released when that pointer goes up;
// the UiSystem drives both (see UiSystem.h for the click rule). While pressed, its target graphic
// (the Image on the same node unless another is set) is tinted with pressedColor; while not
// interactable, with disabledColor; otherwise with normalColor. A control that is not interactable
// ignores presses, which then pass on to whatever lies underneath.
//
// A control under the mouse (hovered, set by the UiSystem) is drawn lighter: its graphic is mixed
// towards white by hoverHighlight, unless it is pressed or not interactable. A focused control
// (SetFocused, set by whatever moves a keyboard or gamepad focus) is drawn with a ring of
// focusColor around its graphic, its graphic's own shape grown by focusRingWidth canvas units.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Image;
class Input;

class Selectable : public UiComponent {
 public:
  static constexpr Color kDefaultPressedColor{0.78f, 0.78f, 0.78f, 1};
  static constexpr Color kDefaultDisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  // Making a pressed control not interactable drops the press, so no click follows.
  void SetInteractable(bool interactable);

  // The image tinted by the control's state: the one set here, else the Image on this node.
  Ref<Image> targetGraphic() const;
  void SetTargetGraphic(Ref<Image> graphic) { targetGraphic_ = graphic; }

  Color normalColor() const { return normalColor_; }
  void SetNormalColor(Color c) { normalColor_ = c; }
  Color pressedColor() const { return pressedColor_; }
  void SetPressedColor(Color c) { pressedColor_ = c; }
  Color disabledColor() const { return disabledColor_; }
  void SetDisabledColor(Color c) { disabledColor_ = c; }
  // The tint for the current state.
  Color stateColor() const;

  bool isPressed() const { return pressCount_ > 0; }

  static constexpr float kDefaultHoverHighlight = 0.18f;
  static constexpr Color kDefaultFocusColor{1, 0.93f, 0.55f, 1};
  static constexpr float kDefaultFocusRingWidth = 12;

  bool isHovered() const { return hovered_; }
  void SetHovered(bool hovered) { hovered_ = hovered; }
  float hoverHighlight() const { return hoverHighlight_; }
  void SetHoverHighlight(float amount) { hoverHighlight_ = amount; }
  // The highlight for the current state: hoverHighlight while hovered, interactable and not pressed.
  float stateHighlight() const;

  bool isFocused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }
  Color focusColor() const { return focusColor_; }
  void SetFocusColor(Color c) { focusColor_ = c; }
  float focusRingWidth() const { return focusRingWidth_; }
  void SetFocusRingWidth(float canvasUnits) { focusRingWidth_ = canvasUnits; }

  // Acts as a click would (when interactable and active in the hierarchy); returns whether it
  // acted. Game code and tests use it to drive a control without a pointer.
  bool Click();

  // Whether the control wants the keyboard to itself this frame (a text field being edited): the
  // UiSystem then gives it the frame's keys (TakeKeys) and the menu focus moves to it and rests.
  virtual bool takesKeys() const { return false; }
  virtual void TakeKeys(Input&) {}

  // --- driven by the UiSystem ---------------------------------------------------------------
  void BeginPress() { ++pressCount_; }
  void EndPress() {
    if (pressCount_ > 0) --pressCount_;
  }
  // Puts the state tint and highlight on the target graphic.
  void ApplyStateTint() const;

 protected:
  Selectable() : UiComponent(UiComponentKind::Control) {}
  // What a click does.
  virtual void OnClick() = 0;
  void OnDisable() override {
    pressCount_ = 0;
    hovered_ = false;
  }

 private:
  bool interactable_ = true;
  Ref<Image> targetGraphic_;
  Color normalColor_ = Color::White();
  Color pressedColor_ = kDefaultPressedColor;
  Color disabledColor_ = kDefaultDisabledColor;
  bool hovered_ = false;
  float hoverHighlight_ = kDefaultHoverHighlight;
  bool focused_ = false;
  Color focusColor_ = kDefaultFocusColor;
  float focusRingWidth_ = kDefaultFocusRingWidth;
  int pressCount_ = 0;  // pointers holding this control down (more than one on a touch screen)
};

}  // namespace engine
