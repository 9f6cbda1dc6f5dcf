/*
 * Copies UserData's two settings onto the toggles and routes toggle changes to the handlers a
 * derived dialog supplies; either toggle may be unset.
 */
#include "game/ui/SwitchesDialog.h"

#include "game/base/UserData.h"

namespace pivot {

void SwitchesDialog::RefreshTogglesState() {
  const UserData& user = UserData::GetInstance();
  if (tglMusic) tglMusic->SetIsOnWithoutNotify(user.IsMusicOn(), true);
  if (tglSound) tglSound->SetIsOnWithoutNotify(user.IsSoundOn(), true);
}

void SwitchesDialog::OnCloseButtonClicked() {
  if (ClaimAction("Close")) Close(true);
}

void SwitchesDialog::BindToggles() {
  // Both callbacks capture this Ref instead of a bare this, and test it before calling.
  engine::Ref<SwitchesDialog> self(this);
  if (tglMusic)
    tglMusic->onValueChanged.Join([self](bool) {
      if (self) self->OnMusicToggleClicked();
    });
  if (tglSound)
    tglSound->onValueChanged.Join([self](bool) {
      if (self) self->OnSoundToggleClicked();
    });
}

}  // namespace pivot
