#pragma once
// Turns SDL events into the engine's Input and PlatformEvents, and into the few actions the
// window handles itself.
//
// Supports: keys (SDL keycodes; repeats ignored), the mouse as a touch (left button; positions
// through the letterbox into screen pixels, origin bottom-left), real touches (finger ids kept
// non-negative so that they never clash with the mouse's id), gamepads through SDL's game
// controller API (any button, or a trigger pulled past half way, is a press; controllers are
// opened as they are plugged in), quitting (window closed), focus loss and minimising as the
// application pause, focus regained and restoring as the resume. F11 (fullscreen) and F12
// (screenshot) are taken by the window and not passed to the game. Modifiers (Shift, Ctrl, Alt,
// GUI/Super, AltGr's Mode), the locks (Caps, Num, Scroll) and the other function keys reach the
// game as control keys: held and down, but not presses (so Alt before Alt-Tab is no tap). Typed
// text (SDL's text input events) reaches Input's typedText, and Ctrl+V (or Cmd+V) types the
// clipboard's text there instead of pressing V; a file dropped on the window reaches Input's
// droppedFiles. Does not: mouse wheel, or joysticks that SDL does not know as game controllers.

#include <SDL2/SDL.h>

#include <optional>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Letterbox.h"

namespace engine {

struct WindowActions {
  bool toggleFullscreen = false;
  bool screenshot = false;
  bool resized = false;
};

class SdlEventTranslator {
 public:
  SdlEventTranslator() = default;
  ~SdlEventTranslator();
  SdlEventTranslator(const SdlEventTranslator&) = delete;
  SdlEventTranslator& operator=(const SdlEventTranslator&) = delete;

  void SetLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }
  // Applies one event; a press takes `pressedAt`, the DSP time at which the event was read.
  void Handle(const SDL_Event& event, Input& input, PlatformEvents& events, WindowActions& actions,
              std::optional<double> pressedAt = std::nullopt);
  // Whether `key` is a control key: a modifier, a lock or a function key F1 to F24.
  static bool IsControlKey(SDL_Keycode key);
  // Whether the application counts as paused (no focus, or minimised).
  bool paused() const { return !focused_ || minimised_; }
  // Closes every opened game controller.
  void CloseGamepads();
  size_t gamepadCount() const { return gamepads_.size(); }

 private:
  void HandleWindow(const SDL_WindowEvent& event, PlatformEvents& events, WindowActions& actions);
  void HandleTrigger(const SDL_ControllerAxisEvent& event, Input& input, std::optional<double> pressedAt);
  static int FingerId(SDL_FingerID id);

  Letterbox letterbox_;
  bool focused_ = true;
  bool minimised_ = false;
  std::unordered_map<SDL_JoystickID, SDL_GameController*> gamepads_;
  std::unordered_map<SDL_JoystickID, unsigned> pulledTriggers_;  // bit 0 left, bit 1 right
};

}  // namespace engine
