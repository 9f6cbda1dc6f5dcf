#pragma once
// AttemptSummary: what an end-of-level panel tells about the attempt just played: the tiles
// reached ("Tiles 34/120 (28%)"), the timing of the landed taps in words ("12 ms late on average,
// spread 9 ms"), the strip of every landed tap's error, why a failed attempt failed ("Too early",
// "Too late", "No tap"), and, after an attempt with at least kMinCalibrationTaps landed taps, the
// offer to take the player's input offset from that play.
//
// Calibrating from a play: the taps were judged with the device's input offset already taken
// off, so what they show is what is left over; the new offset is the old one plus the median of
// the taps' offsets, accepted only as a calibration accepts a tap-along (steady enough taps).
// Accepted, it is stored for the running audio device and the panel says so; refused, the panel
// says why and nothing is stored. The offer can be taken once per showing of the panel.
//
// Its labels, strip and button are set by the layout (see IngameCanvas.h); any of them may be
// missing, and what needs it is then left out.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/base/AttemptResult.h"

namespace pivot {

class TapStrip;

class AttemptSummary : public engine::Component {
 public:
  static constexpr int kMinCalibrationTaps = 20;

  // --- set by the layout ------------------------------------------------------------------
  engine::Ref<engine::Label> lbTiles;
  engine::Ref<engine::Label> lbTiming;
  engine::Ref<engine::Label> lbFailure;      // shown only for a failed attempt
  engine::Ref<TapStrip> tapStrip;
  engine::Ref<engine::Button> btnCalibrate;  // shown only after enough landed taps
  engine::Ref<engine::Label> lbCalibration;  // the outcome of calibrating, shown once it is known

  // Fills the panel with `result` and offers the calibration again.
  void Show(const AttemptResult& result);
  // The calibrate button's handler: the first click of a showing calibrates, later ones do nothing.
  void OnCalibrateClicked();

  const AttemptResult& result() const { return result_; }

  // --- the texts, as the panel shows them -------------------------------------------------
  static std::string TilesText(const AttemptResult& result);
  static std::string TimingText(const TapOffsets& offsets);
  // "Too early", "Too late", "No tap"; empty for none.
  static std::string FailureText(FailureReason reason);
  static bool OffersCalibration(const TapOffsets& offsets) { return offsets.count() >= kMinCalibrationTaps; }
  // The tap offsets in ms that a calibration from this play takes: each landed tap's offset plus
  // the input offset it was judged with.
  static std::vector<double> CalibrationOffsetsMs(const TapOffsets& offsets, int inputOffsetMs);

 private:
  // Calibrates the running device from the shown attempt; what to tell the player.
  std::string CalibrateFromResult() const;

  AttemptResult result_;
  bool calibrationTaken_ = false;
};

}  // namespace pivot
