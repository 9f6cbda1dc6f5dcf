/*
 * A click tests ingameController before ClaimAction, so while no interface is set the click leaves
 * the action unclaimed.
 */
#include "game/ui/LevelCompleteDialog.h"

#include "game/ui/IngameUI.h"

namespace pivot {

void LevelCompleteDialog::OnNextLevelClicked() {
  if (ingameController && ClaimAction("Next level")) ingameController->OnNextLevelClick();
}

void LevelCompleteDialog::OnReturnHomeClicked() {
  if (ingameController && ClaimAction("Home")) ingameController->OnHomeClicked();
}

}  // namespace pivot
