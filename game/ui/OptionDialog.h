#pragma once
// OptionDialog: the home screen's options, the music and sound switches handed to the home
// canvas's ToggleMusic and ToggleSound.

#include "game/ui/HomeCanvas.h"
#include "game/ui/SwitchesDialog.h"

namespace pivot {

class OptionDialog : public SwitchesDialog {
 public:
  engine::Ref<HomeCanvas> homeUI;  // set by the layout

  void OnMusicToggleClicked() override {
    if (homeUI && tglMusic) homeUI->ToggleMusic(tglMusic->isOn());
  }
  void OnSoundToggleClicked() override {
    if (homeUI && tglSound) homeUI->ToggleSound(tglSound->isOn());
  }
};

}  // namespace pivot
