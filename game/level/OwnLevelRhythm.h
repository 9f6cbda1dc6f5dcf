#pragma once
// OwnLevelRhythm: the level string of a player's own song, built from its beats: taps on the
// beats (and on strong onsets halfway between where the difficulty allows), each step of the
// path taking the time the dots need for it, on a path that never comes back next to itself and
// keeps turning.
//
// The dots' rhythm: the moving dot sweeps clockwise half a turn per crotchet times the speed set
// by the tile last reached, so a left turn takes half a crotchet, a straight step one and a right
// turn one and a half; a tile marked X (half speed) doubles the next step and S (quarter speed)
// makes it four times as long. The first tap is onto an R at four crotchets (taps count once four
// beats have gone by). Times are in half beats after the song's first beat.
//
// The same beats and settings always give the same string.

#include <optional>
#include <string>
#include <vector>

namespace pivot {

enum class RhythmDifficulty { Easy, Normal, Hard };

struct OwnLevelRhythmInput {
  long endHalfBeats = 0;             // no tap after this many half beats
  std::vector<long> strongHalfBeats; // odd half beats with a strong onset, in order
  RhythmDifficulty difficulty = RhythmDifficulty::Normal;
};

struct OwnLevelRhythm {
  std::string levelString;
  std::vector<long> tapHalfBeats;  // the tap onto tile 1, 2, ... in half beats after the first beat
  std::optional<std::string> error;  // the song is too short for a level, or no path was found

  // The first tap: onto tile 1, four beats after the first beat.
  static constexpr long kFirstTapHalfBeats = 8;

  static OwnLevelRhythm Build(const OwnLevelRhythmInput& input);
};

}  // namespace pivot
