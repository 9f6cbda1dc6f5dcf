#pragma once
// A test's way into a music clock that is not running: the rigs whose clock sits on an inactive
// node set its song position, crotchet, counts or sweep reference by hand, so that what they
// check follows from exact numbers. Game code has no such access; it changes the clock only
// through the Conductor's own operations.

#include "game/audio/BeatClock.h"
#include "game/audio/Conductor.h"

namespace pivot::testing_support {

struct ConductorTestAccess {
  static BeatClock& Clock(Conductor& conductor) { return conductor.clock_; }
};

// The clock state of `conductor`, to be set by the test.
inline BeatClock& ClockOf(Conductor& conductor) { return ConductorTestAccess::Clock(conductor); }

}  // namespace pivot::testing_support
