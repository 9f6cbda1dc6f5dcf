#pragma once
// ReplayDialog: the retry panel of the play scene. Its retry and home buttons close it first and
// act on the in-game interface once the closing clip has run (at once when there is no clip).

#include "game/ui/DialogController.h"

namespace pivot {

class IngameUI;

class ReplayDialog : public DialogController {
 public:
  engine::Ref<IngameUI> ingameController;  // set by the layout

  float Open(bool withAnimation = true) override { return DialogController::Open(withAnimation); }
  void OnRetryClicked();
  void OnReturnHomeClicked();

 private:
  void CloseThen(void (IngameUI::*action)());
};

}  // namespace pivot
