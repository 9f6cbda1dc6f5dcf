#pragma once
// Key presses sent to an SDL window through the X test extension, on a connection of their own;
// each press's send time is taken on the caller's clock just before it is sent. Kept apart from
// the engine's headers, whose names the X11 macros would clash with.

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace pressstamp {

class XTestPresses {
 public:
  // Opens a connection to the display `window` is on and gives the window the keyboard focus;
  // null with the reason in *error when there is no X display or no XTEST extension.
  static std::unique_ptr<XTestPresses> Open(SDL_Window* window, std::string* error);
  ~XTestPresses();
  XTestPresses(const XTestPresses&) = delete;
  XTestPresses& operator=(const XTestPresses&) = delete;

  // Presses and releases the space bar; returns `now()` taken right before the press is sent.
  double PressSpace(const std::function<double()>& now);
  // Waits until the X server has handled everything sent.
  void Sync();

 private:
  struct Connection;
  explicit XTestPresses(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace pressstamp
