#pragma once
// Key presses sent to an SDL window through the X test extension, on a connection of their own,
// at random moments; each press's send time is taken on the steady clock just before it is sent.
// Kept apart from the engine's headers, whose names the X11 macros would clash with.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pressstamp {

// Focuses the window, then presses and releases the space bar `count` times, 20 to 70 ms apart.
// Returns the send times (steady clock, nanoseconds); empty with the reason in *error.
std::vector<std::int64_t> SendPresses(SDL_Window* window, int count, std::string* error);

}  // namespace pressstamp
