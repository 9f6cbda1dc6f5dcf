#pragma once
// The file descriptor of the display connection behind an SDL window: the X11 socket that input
// events arrive on, so that the platform can wait on it between frames and read a press the
// moment it comes. Kept apart because the X11 headers define macros (None, Bool, ...) that clash
// with engine names.

#include <SDL2/SDL.h>

namespace engine {

// The connection's descriptor; -1 when the window is not on X11 (Wayland, another driver) or
// SDL cannot say.
int DisplayConnectionDescriptor(SDL_Window* window);

}  // namespace engine
