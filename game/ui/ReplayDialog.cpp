/*
 * Each button handler must win ClaimAction before it closes the dialog and schedules one IngameUI
 * call.
 */
#include "game/ui/ReplayDialog.h"

#include "engine/core/World.h"
#include "game/ui/IngameUI.h"

namespace pivot {

void ReplayDialog::CloseThen(void (IngameUI::*action)()) {
  const float seconds = Close(true);
  // The lambda captures this copy, so it never reads the dialog when it runs.
  engine::Ref<IngameUI> ui = ingameController;
  world().routines().Invoke(
      [ui, action] {
        if (ui) (ui.get()->*action)();
      },
      seconds);
}

void ReplayDialog::OnRetryClicked() {
  if (ClaimAction("Retry")) CloseThen(&IngameUI::Retry);
}

void ReplayDialog::OnReturnHomeClicked() {
  if (ClaimAction("Home")) CloseThen(&IngameUI::ReturnHome);
}

}  // namespace pivot
