#pragma once
// WebGamepads: the page's gamepads (the browser's Gamepad API) as the platform samples them once
// per frame; a button that went down since the last sample is a press, with the buttons named as the desktop names
// them (the browser's "standard" layout: A B X Y, shoulders, back/start, sticks, d-pad, guide).
// Triggers are presses too (as on the desktop); buttons of a pad without the standard layout are
// GamepadButton::Other (a tap in a level). A pad that goes away is forgotten; one that comes (or
// comes back) starts from the buttons it holds then, so a held button is not a press.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class WebGamepads {
 public:
  // What one pad reported in a sample: its layout name, which buttons are down, and the page
  // time (ms, the page's performance clock) of its latest change.
  struct PadState {
    std::string name;
    std::string mapping;
    std::vector<bool> down;
    double changedAtMs = 0;
  };
  // The DSP moment of a page time, for stamping presses.
  using DspAtPageTime = std::function<double(double pageMs)>;

  // Reports each new press of this sample to `input` (pad index to state; a missing index is a
  // pad not connected), stamped with the moment the pad says it changed.
  void Apply(const std::map<long, PadState>& pads, Input& input, const DspAtPageTime& dspAt);
  size_t connected() const { return held_.size(); }

  // The engine's name for button `index` of a pad with the layout `mapping` (Other for the
  // triggers and for pads without the standard layout).
  static GamepadButton ButtonOf(const std::string& mapping, int index);

 private:
  std::map<long, std::vector<bool>> held_;  // per pad index, the buttons down at the last sample
};

}  // namespace engine
