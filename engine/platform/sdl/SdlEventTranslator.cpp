/*
 * Turns each SDL event into calls on Input or into flags in PlatformEvents and WindowActions.
 * Handle is the entry point; it passes window events to HandleWindow and controller axis events to
 * HandleTrigger, and converts pointer positions to screen coordinates through the letterbox. State
 * kept between events is the open gamepads, which triggers are held, and the window's focus and
 * minimised flags. The optional press time goes along with key, mouse, touch and gamepad presses,
 * not with releases or motion.
 */
#include "engine/platform/sdl/SdlEventTranslator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/KeyCodes.h"

namespace engine {
namespace {

constexpr Sint16 kTriggerPressed = 16384;  // half way

// Handle passes SDL keycodes to Input unconverted, so the engine's named keys must have the same
// values; a mismatch stops the build here.
static_assert(keys::kReturn == SDLK_RETURN && keys::kEscape == SDLK_ESCAPE && keys::kSpace == SDLK_SPACE);
static_assert(keys::kUp == SDLK_UP && keys::kDown == SDLK_DOWN && keys::kLeft == SDLK_LEFT && keys::kRight == SDLK_RIGHT);
static_assert(keys::kKeypadEnter == SDLK_KP_ENTER && keys::kBackspace == SDLK_BACKSPACE);
static_assert(keys::kDelete == SDLK_DELETE && keys::kHome == SDLK_HOME && keys::kEnd == SDLK_END);

// Ctrl+V (Cmd+V on a Mac): the clipboard's text arrives as typed text.
bool IsPaste(const SDL_KeyboardEvent& key) {
  // KMOD_CTRL and KMOD_GUI each cover the left and right key, so either side works.
  return key.keysym.sym == SDLK_v && (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
}

// SDL allocates the clipboard string and the caller must free it. It is released straight after
// TextTyped, so Input must not keep a pointer into it.
void Paste(Input& input) {
  if (!SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (!text) return;
  input.TextTyped(text);
  SDL_free(text);
}

// A button with no case of its own becomes Other, so it still counts as a press.
GamepadButton ButtonOf(Uint8 button) {
  switch (static_cast<SDL_GameControllerButton>(button)) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return GamepadButton::Other;
  }
}

}  // namespace

SdlEventTranslator::~SdlEventTranslator() { CloseGamepads(); }

void SdlEventTranslator::CloseGamepads() {
  for (auto& [id, pad] : gamepads_)
    if (pad) SDL_GameControllerClose(pad);
  // Emptying the map means a later call, such as the destructor's, closes no controller twice.
  gamepads_.clear();
  pulledTriggers_.clear();
}

// True for modifiers, lock keys and F1 to F24. Handle tests F11, F12 and paste first, so those
// presses don't get this far.
bool SdlEventTranslator::IsControlKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      break;
  }
  // F1 to F12 and F13 to F24 are two runs of consecutive codes.
  return (key >= SDLK_F1 && key <= SDLK_F12) || (key >= SDLK_F13 && key <= SDLK_F24);
}

// SDL's finger ids are 64-bit. Keeping the low 31 bits gives an int that is never negative:
// 0x80000005 becomes 5, and -1 becomes 2147483647. Began, moved and ended all use this mapping, so
// one touch keeps one id.
int SdlEventTranslator::FingerId(SDL_FingerID id) { return static_cast<int>(static_cast<std::uint64_t>(id) & 0x7fffffffu); }

void SdlEventTranslator::Handle(const SDL_Event& event, Input& input, PlatformEvents& events, WindowActions& actions,
                                std::optional<double> pressedAt) {
  switch (event.type) {
    case SDL_QUIT:
      events.quitRequested = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(event.window, events, actions);
      break;
    case SDL_KEYDOWN:
      // Holding a key makes the system send repeated downs; only the first one counts as a press.
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F11) {
        actions.toggleFullscreen = true;
      } else if (event.key.keysym.sym == SDLK_F12) {
        actions.screenshot = true;
      } else if (IsPaste(event.key)) {
        Paste(input);
      } else if (IsControlKey(event.key.keysym.sym)) {
        input.ControlKeyDown(event.key.keysym.sym);
      } else {
        input.KeyDown(event.key.keysym.sym, pressedAt);
      }
      break;
    case SDL_KEYUP:
      // F11 and F12 were never reported as down, so their releases are withheld too.
      if (event.key.keysym.sym != SDLK_F11 && event.key.keysym.sym != SDLK_F12) input.KeyUp(event.key.keysym.sym);
      break;
    case SDL_TEXTINPUT:
      input.TextTyped(event.text.text);
      break;
    case SDL_DROPFILE:
      if (event.drop.file) {
        input.FileDropped(event.drop.file);
        // SDL2 hands ownership of the dropped path to the receiver, so it is freed once Input has
        // been told.
        SDL_free(event.drop.file);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself arrives as a finger event
      const Vec2 position = letterbox_.WindowToScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      const int button = event.button.button - 1;  // SDL counts from 1 (left), Input from 0
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        input.MouseButtonDown(button, position, pressedAt);
      } else {
        input.MouseButtonUp(button, position);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.MouseMoved(letterbox_.WindowToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_FINGERDOWN:
      // Finger positions come as fractions of the window, not in window units like the mouse,
      // hence the different conversion.
      input.TouchBegan(FingerId(event.tfinger.fingerId), letterbox_.NormalisedToScreen({event.tfinger.x, event.tfinger.y}),
                       pressedAt);
      break;
    case SDL_FINGERMOTION:
      input.TouchMoved(FingerId(event.tfinger.fingerId), letterbox_.NormalisedToScreen({event.tfinger.x, event.tfinger.y}));
      break;
    case SDL_FINGERUP:
      input.TouchEnded(FingerId(event.tfinger.fingerId), letterbox_.NormalisedToScreen({event.tfinger.x, event.tfinger.y}));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        // When a controller is added, `which` is a device index, but in removal and axis events it
        // is the instance id. Storing by instance id lets those later events find the pad.
        gamepads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        Log::Info(std::string("SdlPlatform: gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = gamepads_.find(event.cdevice.which); it != gamepads_.end()) {
        SDL_GameControllerClose(it->second);
        gamepads_.erase(it);
        // Dropping the trigger bits with the pad leaves no held state behind for that id.
        pulledTriggers_.erase(event.cdevice.which);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      input.GamepadButtonDown(ButtonOf(event.cbutton.button), pressedAt);
      break;
    case SDL_CONTROLLERAXISMOTION:
      HandleTrigger(event.caxis, input, pressedAt);
      break;
    default:
      break;
  }
}

void SdlEventTranslator::HandleTrigger(const SDL_ControllerAxisEvent& event, Input& input,
                                       std::optional<double> pressedAt) {
  unsigned bit = 0;
  if (event.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) bit = 1;
  if (event.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) bit = 2;
  if (bit == 0) return;
  // Bit 1 is the left trigger and bit 2 the right. A pad seen for the first time starts at 0,
  // neither pulled.
  unsigned& pulled = pulledTriggers_[event.which];
  const bool nowPulled = event.value >= kTriggerPressed;
  // Only the crossing from released to pulled is a press. Values 9000, 20000, 30000 give one
  // press, at 20000; the trigger must fall below 16384 before it can press again.
  if (nowPulled && !(pulled & bit)) input.GamepadButtonDown(pressedAt);
  pulled = nowPulled ? (pulled | bit) : (pulled & ~bit);
}

void SdlEventTranslator::HandleWindow(const SDL_WindowEvent& event, PlatformEvents& events, WindowActions& actions) {
  const bool wasPaused = paused();
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window may come back maximised, so this clears the flag as well.
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: actions.resized = true; break;
    case SDL_WINDOWEVENT_CLOSE: events.quitRequested = true; break;
    default: break;
  }
  // Reported only when the event changed the paused state, so repeated focus or minimise events
  // leave pauseChanged untouched.
  if (paused() != wasPaused) events.pauseChanged = paused();
}

}  // namespace engine
