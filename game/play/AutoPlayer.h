#pragma once
// AutoPlayer: taps for the player, through the same input the keyboard uses, for the headless
// command line, the level checker and tests. Either at the ideal moments (each tap lands the
// moving dot exactly on the next tile), or at given song positions: each of those is pressed in
// the first frame at or after its position once the song clock runs, count-in included, so a
// recorded play replays as it was played (a tap before taps count is ignored by the play state).
//
// It must update before the play state does (create it before the Game root), so that the tap
// it presses in a frame is seen by that frame's play-state update. It predicts the sweep angle
// of the current frame from the music clock, as the pivot will compute it later in the frame.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Input.h"

namespace pivot {

class Game;

class AutoPlayer : public engine::Component {
 public:
  // The key the player presses; any key does.
  static constexpr engine::KeyCode kTapKey = 32;

  engine::Ref<Game> game;
  // Empty: tap at the ideal moments. Otherwise one tap at each of these song positions (seconds).
  std::vector<float> tapTimes;

  int tapsMade() const { return taps_; }

 protected:
  void Update() override;

 private:
  bool SongClockRuns() const;
  bool IdealMomentHasCome() const;
  bool NextTapTimeHasCome();

  bool keyDown_ = false;
  size_t nextTap_ = 0;
  int taps_ = 0;
  int lastTappedSeq_ = -1;
};

}  // namespace pivot
