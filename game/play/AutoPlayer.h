#pragma once
// AutoPlayer: taps for the player, through the same input the keyboard uses, for the headless
// command line, the level checker and tests. Either at the ideal moments (each tap lands the
// moving dot exactly on the next tile), or at given song positions: each of those is pressed in
// the first frame at or after its position once the song clock runs, count-in included, so a
// recorded play replays as it was played (a tap before taps count is ignored by the play state).
// Every press carries its own moment on the DSP clock (the ideal moment, or the given position),
// so the game judges it there exactly, whatever the frame rate: the frame only delivers it.
//
// It must update before the play state does (create it before the Game root), so that the tap
// it presses in a frame is seen by that frame's play-state update. It predicts the sweep from the
// music clock, as the pivot computes it.

#include <cstdint>
#include <optional>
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

  // The next tile's ideal moment as a song position, seen from song position `now`: where the
  // sweep of the chosen dot reaches that tile (within the miss rule). Null when no tile is next or
  // the pivot and the clock are not known yet. Shared with whatever shows a player when to tap.
  static std::optional<float> NextIdealPosition(const Game& game, float now);

 protected:
  void Update() override;

 private:
  bool SongClockRuns() const;
  // The song position of the tap due now for the next tile (its ideal moment), if one is due.
  std::optional<float> IdealTapDue();
  // The given taps whose positions have come, in order.
  std::vector<float> GivenTapsDue();
  float FramePosition() const;
  // Presses the key, stamped with DSP time `dsp`.
  void Press(engine::Input& input, double dsp);
  // The latest DSP time at or before `dsp` that the miss rule still allows for the next tap.
  double WithinTheMissRule(double dsp) const;
  // The ideal song position, or the miss rule's limit when rounding put the ideal past it.
  static float LatestAllowedPosition(const Game& game, float ideal);

  bool keyDown_ = false;
  size_t nextTap_ = 0;
  int taps_ = 0;
  int lastTappedSeq_ = -1;
};

}  // namespace pivot
