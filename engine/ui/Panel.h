#pragma once
// A group opacity for a whole subtree: every image and label at this node and below is drawn
// with its alpha multiplied by this panel's alpha (and by the alpha of every panel above it).
// Fading a dialog or an end-of-level panel in is then one value, whatever it holds.
//
// An alpha above 1 counts as 1 and one below 0 as 0 when drawing; the value itself is kept as
// set, so a fade that overshoots by a frame's step reads back what it wrote.
// interactable false makes every control below the panel ignore pointer presses (they pass on to
// whatever lies underneath).

#include "engine/ui/UiComponent.h"

namespace engine {

class Panel final : public UiComponent {
 public:
  Panel() : UiComponent(UiComponentKind::Panel) {}
  explicit Panel(float alpha) : UiComponent(UiComponentKind::Panel), alpha_(alpha) {}

  float alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  // The factor this panel applies when drawing: alpha clamped to [0, 1].
  float drawAlpha() const;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
};

}  // namespace engine
