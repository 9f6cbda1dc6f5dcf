/*
 * Turns the events a backend reports into per-frame input state that game code can poll.
 * BeginFrame has to come first in a frame, because it clears what the press, move and text calls
 * then add. Each counted press goes both into a counter and into the ordered presses_ list, and
 * the Take calls mark it in both places, so anyKeyDown and TapMoments leave out what the interface
 * used. The left mouse button is routed through the touch functions and shares their path.
 */
#include "engine/input/Input.h"

#include <utility>

#include <algorithm>

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

namespace {
// A button outside 0 to 31 gives an empty mask, so queries answer false and press or release
// leaves the masks unchanged. Button 2 gives 4.
std::uint32_t ButtonBit(int button) { return button >= 0 && button < 32 ? (1u << button) : 0u; }
}  // namespace

bool Input::GetMouseButtonDown(int button) const { return (mouseDown_ & ButtonBit(button)) != 0; }
bool Input::GetMouseButton(int button) const { return (mouseHeld_ & ButtonBit(button)) != 0; }

// The fallback has finger id 0 and phase Began, just like a real new touch, so compare the index
// with touchCount() first.
Touch Input::GetTouch(int i) const {
  return i >= 0 && i < touchCount() ? touches_[static_cast<size_t>(i)] : Touch{};
}

// Works only in the frame the touch began; later calls, unknown ids and repeated calls change
// nothing, so a repeat cannot raise the taken count again.
void Input::TakePointerPress(int fingerId) {
  if (IsTouchTaken(fingerId)) return;
  Touch* t = FindTouch(fingerId);
  if (!t || t->phase != TouchPhase::Began) return;
  takenTouches_.push_back(fingerId);
  ++pointerDownsTaken_;
  for (Press& press : presses_)
    if (press.pointer && press.fingerId == fingerId) press.taken = true;
}

std::vector<std::optional<double>> Input::TapMoments() const {
  std::vector<std::optional<double>> moments;
  for (const Press& press : presses_)
    if (!press.taken) moments.push_back(press.dspTime);
  return moments;
}

bool Input::IsTouchTaken(int fingerId) const {
  return std::find(takenTouches_.begin(), takenTouches_.end(), fingerId) != takenTouches_.end();
}

void Input::TextTyped(std::string_view utf8) { typedText_.append(utf8); }

void Input::FileDropped(std::string path) { droppedFiles_.push_back(std::move(path)); }

// Held keys, held buttons and the mouse position survive, as only later events change them.
// gamepadPress_ holds indices into presses_, so the two must be cleared together.
void Input::BeginFrame() {
  typedText_.clear();
  droppedFiles_.clear();
  anyDown_ = false;
  otherDowns_ = 0;
  otherDownsTaken_ = 0;
  gamepadDown_.clear();
  gamepadPress_.clear();
  pointerDowns_ = 0;
  pointerDownsTaken_ = 0;
  takenTouches_.clear();
  keysDown_.clear();
  mouseDown_ = 0;
  presses_.clear();
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  // Quick taps were still Began above, so the erase kept them. Marking them Ended after the
  // Stationary pass gives a tap Began in frame 1, Ended in frame 2 and no entry in frame 3.
  for (int id : endedAfterBegan_)
    if (Touch* t = FindTouch(id)) t->phase = TouchPhase::Ended;
  endedAfterBegan_.clear();
}

void Input::KeyDown(KeyCode key, std::optional<double> pressedAt) {
  if (keysHeld_.insert(key).second) {  // key repeat is not a new press
    keysDown_.insert(key);
    anyDown_ = true;
    ++otherDowns_;
    presses_.push_back({pressedAt, 0, false, false, key});
  }
}

void Input::ControlKeyDown(KeyCode key) {
  if (keysHeld_.insert(key).second) keysDown_.insert(key);
}

void Input::GamepadButtonDown(std::optional<double> pressedAt) { GamepadButtonDown(GamepadButton::Other, pressedAt); }

void Input::GamepadButtonDown(GamepadButton button, std::optional<double> pressedAt) {
  anyDown_ = true;
  ++otherDowns_;
  gamepadDown_.push_back(button);
  // Read the size before the push below: it is the index the new press will get. An index stays
  // valid when presses_ reallocates, where a pointer would not.
  gamepadPress_.push_back(presses_.size());
  presses_.push_back({pressedAt, 0, false, false, std::nullopt});
}

bool Input::GetGamepadButtonDown(GamepadButton button) const {
  return std::find(gamepadDown_.begin(), gamepadDown_.end(), button) != gamepadDown_.end();
}

// Takes the first untaken press of the key and stops, so one call raises the count by one at most.
// Presses without a key hold nullopt and never match.
void Input::TakeKeyPress(KeyCode key) {
  for (Press& press : presses_)
    if (press.key == key && !press.taken) {
      press.taken = true;
      ++otherDownsTaken_;
      return;
    }
}

void Input::TakeGamepadPress(GamepadButton button) {
  for (size_t i = 0; i < gamepadDown_.size(); ++i) {
    Press& press = presses_[gamepadPress_[i]];
    if (gamepadDown_[i] == button && !press.taken) {
      press.taken = true;
      ++otherDownsTaken_;
      return;
    }
  }
}

void Input::KeyUp(KeyCode key) { keysHeld_.erase(key); }

void Input::MouseButtonDown(int button, Vec2 position, std::optional<double> pressedAt) {
  mousePosition_ = position;
  mouseDown_ |= ButtonBit(button);
  mouseHeld_ |= ButtonBit(button);
  anyDown_ = true;
  if (button == 0) {
    TouchBegan(kMouseFingerId, position, pressedAt);  // counts as the pointer press
  } else {
    ++otherDowns_;
    presses_.push_back({pressedAt, 0, false, false, std::nullopt});
  }
}

void Input::MouseButtonUp(int button, Vec2 position) {
  mousePosition_ = position;
  mouseHeld_ &= ~ButtonBit(button);
  if (button == 0) TouchEnded(kMouseFingerId, position);
}

void Input::MouseMoved(Vec2 position) {
  mousePosition_ = position;
  if (GetMouseButton(0)) TouchMoved(kMouseFingerId, position);
}

// The pointer leads into touches_, so adding or erasing a touch can invalidate it; use it at once.
Touch* Input::FindTouch(int fingerId) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

void Input::TouchBegan(int fingerId, Vec2 position, std::optional<double> pressedAt) {
  // Reusing the entry keeps one touch per finger id, which FindTouch relies on, for example when a
  // finger ends and begins again within a frame.
  if (Touch* t = FindTouch(fingerId)) {
    t->position = position;
    t->phase = TouchPhase::Began;
  } else {
    touches_.push_back({fingerId, position, TouchPhase::Began});
  }
  anyDown_ = true;
  ++pointerDowns_;
  presses_.push_back({pressedAt, fingerId, true, false, std::nullopt});
}

void Input::TouchMoved(int fingerId, Vec2 position) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  t->position = position;
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;  // a new touch stays Began this frame
}

void Input::TouchEnded(int fingerId, Vec2 position, bool canceled) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  t->position = position;
  // A touch that began and ended in one frame still shows as Began, so a quick tap is not lost;
  // it is dropped at the next frame.
  if (t->phase == TouchPhase::Began) {
    endedAfterBegan_.push_back(fingerId);
    return;
  }
  t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

}  // namespace engine
