/*
 * Derives a control's look from its state and hands it to its graphic. Not interactable outranks
 * pressed, and pressed outranks hovered. ApplyStateTint sets tint and highlight together, so
 * neither is left over from an earlier state.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Image.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // Drops all holding pointers at once; a later EndPress stops at zero.
  if (!interactable) pressCount_ = 0;
}

Ref<Image> Selectable::targetGraphic() const {
  if (targetGraphic_) return targetGraphic_;
  return GetComponent<Image>();
}

Color Selectable::stateColor() const {
  if (!interactable_) return disabledColor_;
  return isPressed() ? pressedColor_ : normalColor_;
}

float Selectable::stateHighlight() const {
  return hovered_ && interactable_ && !isPressed() ? hoverHighlight_ : 0.f;
}

bool Selectable::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  OnClick();
  return true;
}

void Selectable::ApplyStateTint() const {
  if (Image* graphic = targetGraphic().get()) {
    graphic->SetStateTint(stateColor());
    graphic->SetStateHighlight(stateHighlight());
  }
}

}  // namespace engine
