#pragma once
// TapAlong: one run of the calibration's tap-along, as a plain value of DSP clock times. A click
// falls on every beat at a steady kBpm from the first click on; the player taps along and each tap's
// offset is its press moment minus the nearest click's moment (in ms, positive for late). The run
// ends once kTapsWanted taps are in, or when kClicks clicks have gone by (and half a beat more for
// a last late tap); its result is then the Calibration of the offsets taken.

#include <optional>
#include <vector>

#include "game/base/Calibration.h"

namespace pivot {

class TapAlong {
 public:
  static constexpr int kBpm = 100;
  static constexpr double kBeatSeconds = 60.0 / kBpm;
  static constexpr int kTapsWanted = 20;
  static constexpr int kClicks = 24;
  // The first click comes a beat after the start, so the player hears the tempo before tapping.
  static TapAlong Start(double startDsp);

  // The moment of the next click when it falls at or before `untilDsp` (the caller schedules it
  // that far ahead on the audio clock); the next click then moves on by a beat. At most one per
  // call; none once kClicks have been given or enough taps are in.
  std::optional<double> TakeClickDueBy(double untilDsp);
  // Takes a tap pressed at `pressDsp`; a tap after the run is over is not taken.
  void AddTap(double pressDsp);
  bool IsOver(double nowDsp) const;

  // The moment of the click nearest to `dsp` (the first click for a moment before it).
  double NearestClickDsp(double dsp) const;
  double FirstClickDsp() const { return firstClickDsp_; }
  const std::vector<double>& OffsetsMs() const { return offsetsMs_; }
  int TapsTaken() const { return static_cast<int>(offsetsMs_.size()); }
  Calibration Result() const { return Calibration::FromTapOffsets(offsetsMs_); }

 private:
  double firstClickDsp_ = 0;
  int clicksGiven_ = 0;
  std::vector<double> offsetsMs_;
};

}  // namespace pivot
