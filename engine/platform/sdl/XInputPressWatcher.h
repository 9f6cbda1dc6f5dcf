#pragma once
// XInputPressWatcher: stamps every key, mouse button and touch press the moment the X server
// sends it, on a thread and a display connection of its own, so that a press that arrives while
// the game builds or draws a frame still carries the moment it came.
//
// The watcher listens to the X input extension's raw press events on the root window (they come
// whatever window has the focus, on every connection that asks for them, at the same moment as
// the window's own events) and stamps each batch it reads with the clock it is given (the DSP
// clock). The platform reads its window's events through SDL as before; for each press SDL hands
// it, it asks here for the stamp of the raw event with the same kind, key or button, and X server
// time, which names one press exactly. Stamps nobody asks for (presses for other windows, repeats)
// are dropped as newer ones come.
//
// Supports: X11 displays with the X input extension 2.0 or later (touches from 2.2). Does not:
// other display systems (Start says why, and the platform stamps presses as it reads them).

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Which press a raw X event or a window event stands for: the kind of input, the X key code or
// button number, and the X server's time of the press (milliseconds).
struct XPressIdentity {
  enum class Kind { Key, Button, Touch };
  Kind kind = Kind::Key;
  unsigned detail = 0;
  std::uint64_t serverTime = 0;
  bool operator==(const XPressIdentity&) const = default;
};

// The press an SDL window-system event carries (an X KeyPress or ButtonPress, seen through
// SDL_SYSWMEVENT); none for any other event.
std::optional<XPressIdentity> XPressOf(const SDL_Event& event);

class XInputPressWatcher {
 public:
  using Clock = std::function<double()>;
  // Opens a connection to the display `window` is on and starts watching; null with the reason in
  // *why when the window is not on X11 or the server lacks the X input extension 2.0.
  static std::unique_ptr<XInputPressWatcher> Start(SDL_Window* window, Clock clock, std::string* why);
  ~XInputPressWatcher();
  XInputPressWatcher(const XInputPressWatcher&) = delete;
  XInputPressWatcher& operator=(const XInputPressWatcher&) = delete;

  // The clock's time when `press` arrived, taken once: none when the watcher has not seen it.
  std::optional<double> TakeStamp(const XPressIdentity& press);

 private:
  struct State;
  explicit XInputPressWatcher(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
