#pragma once
// SwitchesDialog: what the options dialog and the pause dialog share, a music switch and a sound
// switch that show UserData's IsMusicOn and IsSoundOn each time the dialog becomes active, with
// the switches' own animated transition. What a click on a switch changes is the dialog's own.

#include "engine/ui/Toggle.h"
#include "game/ui/DialogController.h"

namespace pivot {

class SwitchesDialog : public DialogController {
 public:
  engine::Ref<engine::Toggle> tglMusic, tglSound;  // set by the layout

  // Puts UserData's switches on the two controls (animated, without raising their change).
  void RefreshTogglesState();
  // Bound to the switches: each passes the switch's current on-state on.
  virtual void OnMusicToggleClicked() = 0;
  virtual void OnSoundToggleClicked() = 0;
  // Closes with animation, once per showing.
  void OnCloseButtonClicked();

  // Joins the two handlers to the switches' changes (the layout calls it once).
  void BindToggles();

 protected:
  void OnEnable() override {
    DialogController::OnEnable();
    RefreshTogglesState();
  }
};

}  // namespace pivot
