#include "engine/platform/web/WebGamepads.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The browser's standard gamepad layout, button by button; the two triggers (6 and 7) are
// presses without a name, as on the desktop.
constexpr std::array<GamepadButton, 17> kStandardButtons = {
    GamepadButton::A,          GamepadButton::B,           GamepadButton::X,         GamepadButton::Y,
    GamepadButton::LeftShoulder, GamepadButton::RightShoulder, GamepadButton::Other,      GamepadButton::Other,
    GamepadButton::Back,       GamepadButton::Start,       GamepadButton::LeftStick, GamepadButton::RightStick,
    GamepadButton::DpadUp,     GamepadButton::DpadDown,    GamepadButton::DpadLeft,  GamepadButton::DpadRight,
    GamepadButton::Guide,
};

}  // namespace

GamepadButton WebGamepads::ButtonOf(const std::string& mapping, int index) {
  if (mapping != "standard" || index < 0 || index >= static_cast<int>(kStandardButtons.size()))
    return GamepadButton::Other;
  return kStandardButtons[static_cast<size_t>(index)];
}

void WebGamepads::Apply(const std::map<long, PadState>& pads, Input& input, const DspAtPageTime& dspAt) {
  for (auto it = held_.begin(); it != held_.end();) {
    if (pads.count(it->first)) {
      ++it;
    } else {
      Log::Info("WebPlatform: gamepad " + std::to_string(it->first) + " disconnected");
      it = held_.erase(it);
    }
  }
  for (const auto& [index, pad] : pads) {
    auto known = held_.find(index);
    if (known == held_.end()) {
      Log::Info("WebPlatform: gamepad " + std::to_string(index) + " connected: " + pad.name);
      held_[index] = pad.down;  // a pad that just came: what it holds now is not a press
      continue;
    }
    std::vector<bool>& before = known->second;
    for (size_t b = 0; b < pad.down.size(); ++b) {
      const bool wasDown = b < before.size() && before[b];
      if (!pad.down[b] || wasDown) continue;
      input.GamepadButtonDown(ButtonOf(pad.mapping, static_cast<int>(b)), dspAt(pad.changedAtMs));
    }
    before = pad.down;
  }
}

}  // namespace engine
