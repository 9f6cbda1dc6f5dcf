#pragma once
// The moments at which a level asks for a tap, worked out from its level string and tempo the way
// the dots move: the moving dot sweeps clockwise half a turn per crotchet times the speed in
// force, so a straight step takes one crotchet, a left turn half and a right turn one and a half,
// each divided by the speed set by the tile last reached (every tile sets it, 1 unless it carries
// S or X). The first pivot's sweep starts pointing right at song position 0, and taps only count
// once four beats have been counted, so the first tap is the first moment past three crotchets at
// which the moving dot points at tile 1 (four crotchets when the first letter is R).
//
// Song positions are in seconds from the start of the music (the song position the game's clock
// reports with its offset and calibration taken off).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pivot::content {

struct TapMoment {
  double seconds = 0;     // ideal song position of the tap
  int tile = 0;           // the tile it lands on (seqID)
  double speed = 1;       // the speed in force during the step that ends with this tap
  int sfx = -1;           // the landed tile's sound effect, -1 for none
  bool portal = false;    // the landed tile is a portal: the level ends here
  bool cameraTurn = false;    // the landed tile turns the camera (O or P)
  bool colourChange = false;  // the landed tile changes the colour scheme (H<digit>)
};

struct TapTimeline {
  std::vector<TapMoment> taps;  // up to and including the first portal reached
  double crotchet = 0;          // seconds per beat at speed 1
  std::optional<std::string> error;  // what is wrong with the level, naming the tile or character
  std::optional<size_t> errorPosition;  // index in the level string of the character at fault

  bool ok() const { return !error; }
  double portalSeconds() const { return taps.empty() ? 0 : taps.back().seconds; }
  double smallestGap() const;               // seconds between the two closest taps (0 for < 2 taps)
  double slowestTempo(int bpm) const;       // bpm times the smallest speed used
  double fastestTempo(int bpm) const;       // bpm times the largest speed used
};

// The taps of `levelstring` at `bpm`. A string that cannot be built, a step the dot cannot make
// (a way straight back, or a step longer than the miss rule allows) or a path without a portal
// gives an error naming the tile.
TapTimeline ComputeTapTimeline(std::string_view levelstring, int bpm);

}  // namespace pivot::content
