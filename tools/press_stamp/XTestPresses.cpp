/*
 * Checks that an SDL window lives on X11, opens a separate connection to the X server and sends
 * synthetic space bar events over it. Open does all the setup, so an existing object has a working
 * display and a looked-up key code for PressSpace and Sync to use.
 */
#include "tools/press_stamp/XTestPresses.h"

#include <SDL2/SDL_syswm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

namespace pressstamp {

struct XTestPresses::Connection {
  Display* display = nullptr;
  KeyCode space = 0;
  // Closes the display on each way out, including an Open that fails after connecting.
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

XTestPresses::XTestPresses(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
// Defined here because unique_ptr needs the complete Connection type to delete it.
XTestPresses::~XTestPresses() = default;

std::unique_ptr<XTestPresses> XTestPresses::Open(SDL_Window* window, std::string* error) {
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    // SDL falls back to another video driver when it cannot reach the X server named by DISPLAY.
    const char* driver = SDL_GetCurrentVideoDriver();
    *error = std::string("the window is on SDL's '") + (driver ? driver : "?") +
             "' video driver, not on X11 (is the X server in DISPLAY running?); run under Xvfb or an X desktop";
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    *error = "cannot open the X display (is DISPLAY set?)";
    return nullptr;
  }
  int event = 0, reply = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(connection->display, &event, &reply, &major, &minor)) {
    *error = "the X server has no XTEST extension";
    return nullptr;
  }
  XSetInputFocus(connection->display, info.info.x11.window, RevertToParent, CurrentTime);
  XSync(connection->display, False);
  connection->space = XKeysymToKeycode(connection->display, XK_space);
  return std::unique_ptr<XTestPresses>(new XTestPresses(std::move(connection)));
}

double XTestPresses::PressSpace(const std::function<double()>& now) {
  const double sent = now();
  XTestFakeKeyEvent(connection_->display, connection_->space, True, 0);
  // Pushes the press out of Xlib's buffer at once; otherwise it could wait there and add to the
  // measured delay.
  XFlush(connection_->display);
  XTestFakeKeyEvent(connection_->display, connection_->space, False, 0);
  XFlush(connection_->display);
  return sent;
}

void XTestPresses::Sync() { XSync(connection_->display, False); }

}  // namespace pressstamp
