/*
 * Turns an attempt's result into the panel's texts and visibility and, on request, into a new
 * input offset for the audio device. Show keeps a copy of the result, fills whatever parts exist
 * and renews the offer. A later click on the button works from that copy, so Show comes first, and
 * the outcome label then takes the button's place.
 */
#include "game/ui/AttemptSummary.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/Engine.h"
#include "game/base/Calibration.h"
#include "game/base/TimingSettings.h"
#include "game/ui/TapStrip.h"

namespace pivot {
namespace {

// Without the zero case, %.0f would print -0.3 as "-0".
std::string WholeMs(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::fabs(ms) < 0.5 ? 0.0 : ms);
  return text;
}

void ShowNode(engine::Component* part, bool visible) {
  if (part && part->node().activeSelf() != visible) part->node().SetActive(visible);
}

}  // namespace

std::string AttemptSummary::TilesText(const AttemptResult& result) {
  return "Tiles " + std::to_string(result.tilesReached) + "/" + std::to_string(result.tilesTotal) + " (" +
         std::to_string(result.PercentReached()) + "%)";
}

std::string AttemptSummary::TimingText(const TapOffsets& offsets) {
  if (offsets.count() == 0) return "No tap landed";
  const double mean = offsets.MeanMs();
  const std::string spread = ", spread " + WholeMs(offsets.SpreadMs()) + " ms";
  // A mean that WholeMs would flatten to 0 gets its own wording. Otherwise the sign moves into the
  // word: -12.4 becomes "12 ms early".
  if (std::fabs(mean) < 0.5) return "On the beat on average" + spread;
  return WholeMs(std::fabs(mean)) + " ms " + (mean > 0 ? "late" : "early") + " on average" + spread;
}

std::string AttemptSummary::FailureText(FailureReason reason) {
  switch (reason) {
    case FailureReason::early: return "Too early";
    case FailureReason::late: return "Too late";
    case FailureReason::no_tap: return "No tap";
    case FailureReason::none: break;
  }
  return "";
}

std::vector<double> AttemptSummary::CalibrationOffsetsMs(const TapOffsets& offsets, int inputOffsetMs) {
  std::vector<double> ms;
  ms.reserve(offsets.seconds().size());
  // A tap 0.012 s late, judged with an input offset of 30 ms, gives 42 ms.
  for (double seconds : offsets.seconds()) ms.push_back(seconds * 1000.0 + inputOffsetMs);
  return ms;
}

void AttemptSummary::Show(const AttemptResult& result) {
  result_ = result;
  calibrationTaken_ = false;
  if (lbTiles) lbTiles->SetText(TilesText(result));
  if (lbTiming) lbTiming->SetText(TimingText(result.offsets));
  const std::string failure = result.won ? "" : FailureText(result.failure);
  if (lbFailure) lbFailure->SetText(failure);
  ShowNode(lbFailure.get(), !failure.empty());
  if (tapStrip) tapStrip->Show(result.offsets);
  ShowNode(btnCalibrate.get(), OffersCalibration(result.offsets));
  ShowNode(lbCalibration.get(), false);
}

void AttemptSummary::OnCalibrateClicked() {
  if (calibrationTaken_ || !OffersCalibration(result_.offsets)) return;
  // Set before calibrating, so a refusal uses up the offer too. After a success, a second run
  // would add the new offset to the same taps: 12 ms late at an offset of 30 stores 42, and would
  // then store 54.
  calibrationTaken_ = true;
  const std::string outcome = CalibrateFromResult();
  if (lbCalibration) lbCalibration->SetText(outcome);
  ShowNode(btnCalibrate.get(), false);
  ShowNode(lbCalibration.get(), true);
}

// The settings are read at the click, not at Show, so the stored offset must still be the one the
// taps were judged with.
std::string AttemptSummary::CalibrateFromResult() const {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return "Not calibrated: the game is not running, so there is no device to calibrate";
  TimingSettings settings = TimingSettings::ForRunningEngine();
  const Calibration calibration =
      Calibration::FromTapOffsets(CalibrationOffsetsMs(result_.offsets, settings.inputOffsetMs()));
  if (std::optional<std::string> refusal = settings.UseCalibration(calibration)) return "Not calibrated: " + *refusal;
  if (!settings.Save(running->prefs()))
    return "Input offset " + std::to_string(settings.inputOffsetMs()) +
           " ms could not be saved: check that the data folder is writable";
  return "Input offset set to " + std::to_string(settings.inputOffsetMs()) + " ms";
}

}  // namespace pivot
