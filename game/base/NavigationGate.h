#pragma once
// NavigationGate: at most one way out of the current screen per frame.
//
// Retry, next level, home and the home screen's new game, continue and level choice each replace
// what is loaded: a scene load runs at the end of the frame, and the last one queued in a frame
// wins. Two of them in one frame (two fingers releasing two buttons together) would go wrong in
// ways the player keeps: "Next level" twice skips a level and saves the skip; "Home" with "Next
// level" or "Retry" leaves the home screen shown over a level that is playing. So the first
// navigation of a frame goes through and a later one in the same frame is refused, with an
// information line naming both.
//
// Each navigation asks before it changes anything (the stored level included). The application
// state machine's own nested changes (Init passing on to Home at start-up) are not navigations
// and do not ask.
//
// The gate is a service of the World, so every running game, and every test engine, has its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace pivot {

class NavigationGate {
 public:
  // Whether `navigation` ("Retry", "Home", ...) may start now; when it may, it is the frame's
  // navigation from then on.
  static bool Begin(engine::World& world, std::string_view navigation);

 private:
  std::int64_t m_frame = -1;  // the frame whose navigation started last
  std::string m_navigation;
};

}  // namespace pivot
