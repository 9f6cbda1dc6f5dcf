#pragma once
// What the player pressed and touched during the current frame.
//
// The backend fills it at the start of each frame: keys, mouse buttons and gamepad buttons that
// went down, and the touches with their phases. A mouse acts as a touch with finger id
// kMouseFingerId (Began on press, Moved while held and moving, Stationary while held, Ended on
// release), so touch code works on a desktop.
//
// Text typed this frame (what the keys wrote, in UTF-8, pasted text included) and the files dropped
// on the window this frame come beside the presses; a text field reads the first, a screen that
// takes files the second. Both are emptied at the start of each frame.
//
// Each press may carry the moment it was pressed, on the audio DSP clock (seconds, the clock the
// music plays on): the window stamps a press as it reads the event, the headless backend and the
// auto player give the exact moment they press at. Rhythm code judges a tap at that moment, not
// at the frame that delivers it; a press given without a moment counts as pressed at the frame's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase phase);

// One press of this frame: a key, a mouse button, a touch or a gamepad button that went down.
struct Press {
  std::optional<double> dspTime;  // when it was pressed, on the DSP clock; none: at the frame's time
  int fingerId = 0;               // the pointer's id for touches and the mouse's left button
  bool pointer = false;           // a touch or the mouse's left button (the interface may take it)
  bool taken = false;             // the interface took it: not a game tap
  std::optional<std::int32_t> key;  // the key's code, for a key press
};

// The buttons of a gamepad, named by their place on the pad (A is the bottom face button).
enum class GamepadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                           DpadUp, DpadDown, DpadLeft, DpadRight, Other };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin at the bottom left
  TouchPhase phase = TouchPhase::Began;
};

// Key codes are the backend's own numbers for keyboard keys (the SDL backend uses SDL keycodes).
// Gamepad buttons and mouse buttons are reported separately.
using KeyCode = std::int32_t;

class Input {
 public:
  static constexpr int kMouseFingerId = -1;

  // Whether any key, mouse button, touch or gamepad button went down this frame. A press that the
  // user interface took (a button click) does not count: it is not also a game tap.
  bool anyKeyDown() const { return anyDown_ && (otherDowns_ > otherDownsTaken_ || pointerDowns_ > pointerDownsTaken_); }
  bool GetKeyDown(KeyCode key) const { return keysDown_.count(key) != 0; }
  bool GetKey(KeyCode key) const { return keysHeld_.count(key) != 0; }
  bool GetMouseButtonDown(int button) const;
  bool GetGamepadButtonDown(GamepadButton button) const;
  bool GetMouseButton(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const std::vector<Touch>& touches() const { return touches_; }
  // The touch at index i; a default touch when i is out of range.
  Touch GetTouch(int i) const;

  // The user interface took the press of this pointer (a touch id, or kMouseFingerId for the
  // mouse) this frame: it no longer counts for anyKeyDown, and the touch is marked taken.
  void TakePointerPress(int fingerId);
  // The user interface took this frame's press of `key` (menus by keyboard): it no longer counts
  // for anyKeyDown nor TapMoments. GetKeyDown still reports it.
  void TakeKeyPress(KeyCode key);
  // The same for a gamepad button's press.
  void TakeGamepadPress(GamepadButton button);
  // Whether the user interface took this touch's press (so game code can skip it).
  bool IsTouchTaken(int fingerId) const;
  // This frame's presses in the order they came, those the interface took included (marked).
  const std::vector<Press>& presses() const { return presses_; }
  // The moments of this frame's presses that the interface did not take, in the order they came
  // (none for a press without a moment).
  std::vector<std::optional<double>> TapMoments() const;

  // The text typed this frame, in UTF-8 (empty when nothing was typed).
  const std::string& typedText() const { return typedText_; }
  // The paths of the files dropped on the window this frame, in the order they came.
  const std::vector<std::string>& droppedFiles() const { return droppedFiles_; }

  // --- for backends -------------------------------------------------------------------------
  // Starts a new frame: what went down last frame is cleared; held keys stay held; touches that
  // ended are dropped and the others become Stationary until they move.
  void BeginFrame();
  // `pressedAt`: the moment of the press on the DSP clock, when the backend knows it.
  void KeyDown(KeyCode key, std::optional<double> pressedAt = std::nullopt);
  // A key that changes or calls up other things rather than pressing (a modifier, a lock, a
  // function key): held and down for GetKey and GetKeyDown, but not a press, so neither
  // anyKeyDown nor TapMoments counts it. Ended by KeyUp like any key.
  void ControlKeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // A button that the backend cannot name is GamepadButton::Other.
  void GamepadButtonDown(std::optional<double> pressedAt = std::nullopt);
  void GamepadButtonDown(GamepadButton button, std::optional<double> pressedAt = std::nullopt);
  void MouseButtonDown(int button, Vec2 position, std::optional<double> pressedAt = std::nullopt);
  void MouseButtonUp(int button, Vec2 position);
  void MouseMoved(Vec2 position);
  void TouchBegan(int fingerId, Vec2 position, std::optional<double> pressedAt = std::nullopt);
  void TouchMoved(int fingerId, Vec2 position);
  void TouchEnded(int fingerId, Vec2 position, bool canceled = false);
  // Text the keyboard (or a paste) wrote this frame, appended to what came before it.
  void TextTyped(std::string_view utf8);
  // A file dropped on the window.
  void FileDropped(std::string path);

 private:
  Touch* FindTouch(int fingerId);
  std::vector<int> endedAfterBegan_;  // quick taps: Began for one frame, Ended the next

  bool anyDown_ = false;
  int otherDowns_ = 0;           // keys, gamepad buttons and other mouse buttons went down
  int otherDownsTaken_ = 0;      // of which the user interface took
  int pointerDowns_ = 0;         // mouse presses and touches began this frame
  int pointerDownsTaken_ = 0;    // of which the user interface took
  std::vector<int> takenTouches_;
  std::unordered_set<KeyCode> keysDown_;
  std::unordered_set<KeyCode> keysHeld_;
  std::vector<GamepadButton> gamepadDown_;
  std::vector<size_t> gamepadPress_;  // the index in presses_ of each of gamepadDown_
  std::uint32_t mouseDown_ = 0;
  std::uint32_t mouseHeld_ = 0;
  Vec2 mousePosition_;
  std::vector<Touch> touches_;
  std::vector<Press> presses_;
  std::string typedText_;
  std::vector<std::string> droppedFiles_;
};

}  // namespace engine
