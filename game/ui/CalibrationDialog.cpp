/*
 * Runs the calibration as a small state machine on the audio clock. Open loads the device's
 * settings and starts a tap-along; Update feeds it clicks and taps until Finish stores or refuses
 * the result, and Next leads to the picture step, where clicks go on and the marker follows them.
 * Both steps schedule their clicks slightly ahead through ScheduleClick. Offsets change in
 * m_settings first and outlast the dialog only once saved, while ShowButtons has to follow each
 * change of step.
 */
#include "game/ui/CalibrationDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Engine.h"

namespace pivot {
namespace {

std::string Ms(double ms) { return std::to_string(std::lround(ms)) + " ms"; }

}  // namespace

std::string CalibrationDialog::DeviceText(const TimingSettings& settings) {
  if (settings.isNewDevice()) return "New audio device " + settings.deviceName() + ": starting from 0 ms";
  return "Audio device " + settings.deviceName() + ": input offset " + Ms(settings.inputOffsetMs()) +
         ", visual offset " + Ms(settings.visualOffsetMs());
}

engine::AudioClipPtr CalibrationDialog::ClickClip(double leadSeconds, int sampleRate) {
  constexpr double kTickSeconds = 0.03;
  constexpr double kPitchHz = 1760;
  // A click whose moment has already passed gets no silence and sounds at once. With a lead of 0.1
  // s at 48000 Hz, 4800 silent samples come before 1440 samples of tick.
  const auto lead = static_cast<std::size_t>(std::lround(std::max(leadSeconds, 0.0) * sampleRate));
  const auto tick = static_cast<std::size_t>(std::lround(kTickSeconds * sampleRate));
  std::vector<float> samples(lead + tick, 0.f);
  for (std::size_t i = 0; i < tick; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // The decay brings the tick from 0.6 down to about 0.016 after its 0.03 s, so it ends without
    // an audible cut.
    samples[lead + i] = static_cast<float>(0.6 * std::exp(-t * 120) * std::sin(2 * 3.14159265358979 * kPitchHz * t));
  }
  return engine::AudioClip::Create("calibration_click", 1, sampleRate, std::move(samples));
}

double CalibrationDialog::DspNow() const {
  auto* output = world().FindService<engine::AudioOutput>();
  return output ? output->dspTime() : 0.0;
}

float CalibrationDialog::Open(bool withAnimation) {
  // Loaded anew at each opening, which picks up a changed audio device and drops visual offset
  // steps that were not saved.
  m_settings = TimingSettings::ForRunningEngine();
  const float seconds = DialogController::Open(withAnimation);
  SetText(lbDevice, DeviceText(m_settings));
  StartTapping();
  return seconds;
}

void CalibrationDialog::StartTapping() {
  m_step = Step::Tapping;
  // With no result and the step at Tapping, ShowButtons hides all the step buttons until the run
  // is over.
  m_result.reset();
  m_run = TapAlong::Start(DspNow());
  m_markerLit = false;
  SetText(lbInstruction, "Tap along with the clicks: any key, click or touch, " +
                             std::to_string(TapAlong::kTapsWanted) + " times");
  SetText(lbStatus, "Taps: 0 / " + std::to_string(TapAlong::kTapsWanted));
  ShowButtons();
}

void CalibrationDialog::OnRetryClicked() {
  if (isOpen()) StartTapping();
}

// Reachable from a refused result as well, since the visual offset does not depend on the taps.
void CalibrationDialog::OnNextClicked() {
  if (!isOpen()) return;
  m_step = Step::Picture;
  // The first click lies a full beat ahead, which leaves room to schedule it before its moment.
  m_nextPictureClick = DspNow() + TapAlong::kBeatSeconds;
  SetText(lbInstruction, "Line up the picture with the sound: move the marker with - and + (or the left "
                         "and right keys) until it lights with each click");
  SetText(lbStatus, "Visual offset: " + Ms(m_settings.visualOffsetMs()));
  ShowButtons();
}

void CalibrationDialog::MoveVisualOffset(int deltaMs) {
  if (m_step != Step::Picture) return;
  // A refusal leaves the old value in m_settings, so the texts below read it back from there.
  if (std::optional<std::string> refusal = m_settings.SetVisualOffsetMs(m_settings.visualOffsetMs() + deltaMs)) {
    engine::Log::Warning("Calibration: the visual offset stays at " + Ms(m_settings.visualOffsetMs()) + " (" + *refusal + ")");
    SetText(lbStatus, "Visual offset: " + Ms(m_settings.visualOffsetMs()) + " (the most there is)");
    return;
  }
  SetText(lbStatus, "Visual offset: " + Ms(m_settings.visualOffsetMs()));
}

void CalibrationDialog::OnSaveClicked() {
  if (m_step != Step::Picture) return;
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running || !m_settings.Save(running->prefs())) {
    engine::Log::Error("Calibration: the visual offset could not be stored; check that the game's data folder "
                       "can be written");
    SetText(lbStatus, "Could not store the visual offset");
    return;
  }
  engine::Log::Info("Calibration: visual offset " + Ms(m_settings.visualOffsetMs()) + " stored for " +
                    m_settings.deviceName());
  SetText(lbStatus, "Saved: visual offset " + Ms(m_settings.visualOffsetMs()));
}

void CalibrationDialog::Update() {
  // Read once, so the clicks and taps of a frame are measured against the same moment.
  const double now = DspNow();
  if (m_step == Step::Tapping) StepTapping(now);
  if (m_step == Step::Picture) StepPicture(now);
}

// A press that carries no moment of its own counts as made now, which can be up to a frame late.
std::vector<double> CalibrationDialog::PressMoments(double now) const {
  std::vector<double> moments;
  if (engine::Engine* running = engine::Engine::TryCurrent())
    for (const std::optional<double>& moment : running->input().TapMoments()) moments.push_back(moment.value_or(now));
  return moments;
}

void CalibrationDialog::ScheduleClick(double clickDsp, double now) {
  auto* output = world().FindService<engine::AudioOutput>();
  if (!clickSource || !output) return;
  clickSource->PlayOneShot(ClickClip(clickDsp - now, output->sampleRate()));
}

void CalibrationDialog::StepTapping(double now) {
  while (std::optional<double> click = m_run.TakeClickDueBy(now + kScheduleAheadSeconds)) ScheduleClick(*click, now);
  // Taps are added before the check for the end, so those of the last frame still count.
  for (double moment : PressMoments(now)) m_run.AddTap(moment);
  SetText(lbStatus, "Taps: " + std::to_string(m_run.TapsTaken()) + " / " + std::to_string(TapAlong::kTapsWanted));
  if (m_run.IsOver(now)) Finish();
}

void CalibrationDialog::Finish() {
  m_step = Step::Result;
  m_result = m_run.Result();
  const Calibration& result = *m_result;
  if (!result.accepted()) {
    engine::Log::Info("Calibration refused, nothing stored: " + result.refusal());
    SetText(lbInstruction, "Not stored: " + result.refusal());
    SetText(lbStatus, "Taps: " + std::to_string(result.taps()));
    ShowButtons();
    return;
  }
  const std::optional<std::string> refusal = m_settings.UseCalibration(result);
  engine::Engine* running = engine::Engine::TryCurrent();
  // The order matters: a refused calibration is never saved, and the preferences are touched only
  // with an engine running.
  if (refusal || !running || !m_settings.Save(running->prefs())) {
    const std::string why = refusal ? *refusal : "the options could not be written";
    engine::Log::Warning("Calibration not stored: " + why);
    SetText(lbInstruction, "Not stored: " + why);
    // The local result refers to m_result, so this assignment replaces what it reads too; the
    // reason was copied into why beforehand.
    m_result = Calibration::FromTapOffsets({});  // shown as refused: "Try again"
    ShowButtons();
    return;
  }
  engine::Log::Info("Calibration: input offset " + Ms(*result.offsetMs()) + " (spread " + Ms(result.spreadMs()) +
                    ") stored for " + m_settings.deviceName());
  // The offset can be dereferenced here because a refused result has already returned above.
  SetText(lbInstruction, "Your taps come " + Ms(*result.offsetMs()) + (*result.offsetMs() < 0 ? " early" : " late") +
                             " (spread " + Ms(result.spreadMs()) + "): stored for " + m_settings.deviceName());
  SetText(lbStatus, "Input offset: " + Ms(m_settings.inputOffsetMs()));
  ShowButtons();
}

void CalibrationDialog::StepPicture(double now) {
  // A loop rather than a single test, so that after a long frame the schedule catches up with
  // every beat that has come due.
  while (m_nextPictureClick <= now + kScheduleAheadSeconds) {
    ScheduleClick(m_nextPictureClick, now);
    m_nextPictureClick += TapAlong::kBeatSeconds;
  }
  if (engine::Engine* running = engine::Engine::TryCurrent()) {
    if (running->input().GetKeyDown(kLeftKey)) OnMinusClicked();
    if (running->input().GetKeyDown(kRightKey)) OnPlusClicked();
  }
  // A picture shown late is drawn that much ahead: the marker lights the visual offset before its click.
  const double shown = now + m_settings.visualOffsetMs() / 1000.0;
  // Steps back from the next unscheduled click in whole beats to the latest beat at or before
  // shown. With a beat of 0.5 s, a next click at 10.0 and shown at 9.05, ceil(1.9) is 2 beats,
  // which gives 9.0; the marker is 0.05 s into its 0.12 s and lit. At 9.2 it is dark again.
  const double firstClick = m_nextPictureClick - std::ceil((m_nextPictureClick - shown) / TapAlong::kBeatSeconds) *
                                                     TapAlong::kBeatSeconds;
  const double sinceClick = shown - firstClick;
  m_markerLit = sinceClick >= 0 && sinceClick < kMarkerLitSeconds;
  if (marker) marker->SetColor(m_markerLit ? markerLit : markerDim);
}

void CalibrationDialog::ShowButtons() {
  const bool refused = m_step == Step::Result && m_result && !m_result->accepted();
  const bool accepted = m_step == Step::Result && m_result && m_result->accepted();
  const bool picture = m_step == Step::Picture;
  auto show = [](engine::Ref<engine::Button>& button, bool on) {
    if (button) button->node().SetActive(on);
  };
  show(btnRetry, refused || accepted);
  show(btnNext, accepted || refused);
  show(btnMinus, picture);
  show(btnPlus, picture);
  show(btnSave, picture);
  if (marker) {
    marker->node().SetActive(picture);
    // Clears a colour left lit by an earlier picture step; StepPicture sets it again on the next
    // frame.
    marker->SetColor(markerDim);
  }
}

void CalibrationDialog::SetText(engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace pivot
