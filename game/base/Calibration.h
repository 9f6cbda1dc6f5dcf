#pragma once
// Calibration: the player's input offset measured from a tap-along, as a plain value. The player
// taps along with a steady click; each tap's offset (the press minus the click, in ms, positive
// for late) goes in, and the median of them comes out, but only from enough taps that agree with
// each other: at least kMinTaps, and a spread (the median absolute deviation from the median, so
// that one stray tap does not spoil a steady run) of at most kMaxSpreadMs. Otherwise the result is
// a refusal with the reason to show the player, and no offset.

#include <optional>
#include <string>
#include <vector>

namespace pivot {

class Calibration {
 public:
  static constexpr int kMinTaps = 8;
  static constexpr double kMaxSpreadMs = 30;

  static Calibration FromTapOffsets(std::vector<double> offsetsMs);

  bool accepted() const { return offsetMs_.has_value(); }
  // The median offset of an accepted calibration; none when refused.
  std::optional<double> offsetMs() const { return offsetMs_; }
  // The median absolute deviation of the taps from their median (0 with no taps).
  double spreadMs() const { return spreadMs_; }
  int taps() const { return taps_; }
  // Why it was refused, in words for the player; empty when accepted.
  const std::string& refusal() const { return refusal_; }

 private:
  std::optional<double> offsetMs_;
  double spreadMs_ = 0;
  int taps_ = 0;
  std::string refusal_;
};

}  // namespace pivot
