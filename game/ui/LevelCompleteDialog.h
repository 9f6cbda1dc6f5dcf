#pragma once
// LevelCompleteDialog: the level-complete panel's buttons, next level and home. They act on the
// in-game interface at once (the panel goes with the scene that either of them replaces), and
// only once per showing: a second tap, or two fingers on both buttons, does nothing more.

#include "game/ui/DialogController.h"

namespace pivot {

class IngameUI;

class LevelCompleteDialog : public DialogController {
 public:
  engine::Ref<IngameUI> ingameController;  // set by the layout

  void OnNextLevelClicked();
  void OnReturnHomeClicked();
};

}  // namespace pivot
