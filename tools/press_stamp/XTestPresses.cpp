#include "tools/press_stamp/XTestPresses.h"

#include <SDL2/SDL_syswm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <random>
#include <thread>

namespace pressstamp {

std::vector<std::int64_t> SendPresses(SDL_Window* window, int count, std::string* error) {
  std::vector<std::int64_t> sent;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    *error = "the window is not an X11 window; run under Xvfb or an X desktop";
    return sent;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    *error = "cannot open the X display (is DISPLAY set?)";
    return sent;
  }
  int event = 0, reply = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &reply, &major, &minor)) {
    XCloseDisplay(display);
    *error = "the X server has no XTEST extension";
    return sent;
  }
  XSetInputFocus(display, info.info.x11.window, RevertToParent, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gapMicros(20'000, 70'000);
  for (int i = 0; i < count; ++i) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    sent.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    XTestFakeKeyEvent(display, space, True, 0);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XTestFakeKeyEvent(display, space, False, 0);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::microseconds(gapMicros(random)));
  }
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

}  // namespace pressstamp
