/*
 * Start opens a second connection to the window's X display, asks for raw press events on the root
 * window and starts a thread that runs Watch. Watch sleeps in poll and drains each batch through
 * ReadOne, which queues a press identity with its arrival stamp. On the caller's side XPressOf
 * builds the same identity from an SDL event, and TakeStamp looks it up in that queue. The mutex
 * guards the queue because both threads change it. The clock is called on the watcher's thread, so
 * it must be callable from there.
 */
#include "engine/platform/sdl/XInputPressWatcher.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Enough for every press between two frames, however long a stall; older stamps go first.
constexpr size_t kKeptArrivals = 256;

std::optional<XPressIdentity::Kind> KindOfRaw(int evtype) {
  switch (evtype) {
    case XI_RawKeyPress: return XPressIdentity::Kind::Key;
    case XI_RawButtonPress: return XPressIdentity::Kind::Button;
#ifdef XI_RawTouchBegin
    case XI_RawTouchBegin: return XPressIdentity::Kind::Touch;
#endif
    default: return std::nullopt;
  }
}

}  // namespace

// SDL2 leaves SDL_SYSWMEVENT off by default, so the caller has to enable it for presses to come
// through here. Only Key and Button identities are made, never Touch.
std::optional<XPressIdentity> XPressOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == KeyPress) return XPressIdentity{XPressIdentity::Kind::Key, x.xkey.keycode, x.xkey.time};
  if (x.type == ButtonPress) return XPressIdentity{XPressIdentity::Kind::Button, x.xbutton.button, x.xbutton.time};
  return std::nullopt;
}

struct XInputPressWatcher::State {
  struct Arrival {
    XPressIdentity press;
    double stamp;
  };
  Display* display = nullptr;
  int opcode = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  Clock clock;
  std::mutex mutex;
  std::deque<Arrival> arrivals;  // oldest first
  std::thread thread;

  // The thread uses the display and the pipe, so it is joined before either is closed. When Start
  // gives up halfway there is no thread, and the null and -1 defaults skip whatever was not
  // opened.
  ~State() {
    if (thread.joinable()) {
      const char stop = 1;
      (void)!write(wakeWrite, &stop, 1);
      thread.join();
    }
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
    if (display) XCloseDisplay(display);
  }

  void Watch() {
    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
    while (true) {
      // With no timeout, only the X connection or the stop pipe ends the wait; a wait interrupted
      // by a signal is started again.
      if (poll(waits, 2, -1) < 0) continue;
      // Everything this wake reads arrived by now: one stamp for the batch, taken before reading.
      const double now = clock();
      if (waits[1].revents) return;
      // A lost connection ends the thread; stamps already queued can still be taken.
      if (waits[0].revents & (POLLERR | POLLHUP)) return;
      while (XPending(display) > 0) ReadOne(now);
    }
  }

  void ReadOne(double now) {
    XEvent event;
    XNextEvent(display, &event);
    XGenericEventCookie& cookie = event.xcookie;
    // Only a successful XGetEventData needs the XFreeEventData below, so this early return has
    // nothing to free.
    if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie)) return;
    if (auto kind = KindOfRaw(cookie.evtype)) {
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      const XPressIdentity press{*kind, static_cast<unsigned>(raw->detail), raw->time};
      std::lock_guard lock(mutex);
      if (arrivals.size() >= kKeptArrivals) arrivals.pop_front();
      arrivals.push_back({press, now});
    }
    XFreeEventData(display, &cookie);
  }
};

XInputPressWatcher::XInputPressWatcher(std::unique_ptr<State> state) : state_(std::move(state)) {}
XInputPressWatcher::~XInputPressWatcher() = default;

std::unique_ptr<XInputPressWatcher> XInputPressWatcher::Start(SDL_Window* window, Clock clock, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::unique_ptr<XInputPressWatcher> {
    if (why) *why = reason;
    return nullptr;
  };
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
    return fail("the window is not on an X11 display");
  auto state = std::make_unique<State>();
  state->clock = std::move(clock);
  state->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!state->display) return fail("a second connection to the X display cannot be opened");
  int event = 0, error = 0;
  if (!XQueryExtension(state->display, "XInputExtension", &state->opcode, &event, &error))
    return fail("the X server has no input extension (XInput2)");
  // In: the newest version this code knows. Out: the version the server agrees to, so a 2.0 server
  // leaves minor at 0 and the touch bit below stays unset.
  int major = 2, minor = 2;
  if (XIQueryVersion(state->display, &major, &minor) != Success || major < 2)
    return fail("the X server's input extension is older than 2.0");

  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
#ifdef XI_RawTouchBegin
  if (major > 2 || minor >= 2) XISetMask(bits, XI_RawTouchBegin);
#endif
  XISelectEvents(state->display, DefaultRootWindow(state->display), &mask, 1);
  // Waits until the server has handled the selection. After this the connection belongs to the
  // watcher's thread until it is joined.
  XSync(state->display, False);

  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) return fail("no pipe to stop the watcher with");
  state->wakeRead = wake[0];
  state->wakeWrite = wake[1];
  // The state stays at the same heap address when its unique_ptr moves into the watcher, so the
  // thread's pointer remains valid.
  State* watched = state.get();
  state->thread = std::thread([watched] { watched->Watch(); });
  return std::unique_ptr<XInputPressWatcher>(new XInputPressWatcher(std::move(state)));
}

// With A, B and C queued, asking for B returns its stamp and leaves only C; asking for B again
// gives none. A press that is not found leaves the queue as it was.
std::optional<double> XInputPressWatcher::TakeStamp(const XPressIdentity& press) {
  std::lock_guard lock(state_->mutex);
  auto& arrivals = state_->arrivals;
  auto found = std::find_if(arrivals.begin(), arrivals.end(), [&](const State::Arrival& a) { return a.press == press; });
  if (found == arrivals.end()) return std::nullopt;
  const double stamp = found->stamp;
  // Presses are handed over in the order they came: whatever came before this one was for
  // another window, or a repeat, and is asked for no more.
  arrivals.erase(arrivals.begin(), found + 1);
  return stamp;
}

}  // namespace engine
