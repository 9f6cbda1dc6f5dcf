#pragma once
// CalibrationDialog: the options' calibration screen, in two steps. First the tap-along: a click
// on every beat at a steady tempo, each scheduled on the audio clock (the click's sound starts with
// the silence that puts it at its moment), and the player taps along (any key, click, touch or
// gamepad button, each taken at the moment it was pressed); at the end the taps' Calibration
// either gives the input offset, shown with its spread and stored for the audio output device,
// or is refused, said why, with "Try again", and nothing stored. Then the picture: a marker lights
// on each click, moved by the visual offset; - and + (or the left and right keys) move it by
// kVisualStepMs until it lights with the click, and "Save" stores the visual offset for the device.
//
// The device is the running Engine's audio output when the dialog opens; a device the options
// have no offsets for starts from 0 ms, and the screen says so. The references are set by its
// layout (CalibrationDialogLayout).

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/base/TapAlong.h"
#include "game/base/TimingSettings.h"
#include "game/ui/DialogController.h"

namespace pivot {

class CalibrationDialog : public DialogController {
 public:
  enum class Step { Tapping, Result, Picture };

  static constexpr int kVisualStepMs = 5;
  // How far ahead of its moment a click is handed to the audio output.
  static constexpr double kScheduleAheadSeconds = 0.1;
  // How long the marker stays lit after its moment.
  static constexpr double kMarkerLitSeconds = 0.12;
  // The left and right arrow keys (the window's key codes).
  static constexpr engine::KeyCode kLeftKey = 0x40000050;
  static constexpr engine::KeyCode kRightKey = 0x4000004F;

  // --- set by the layout ------------------------------------------------------------------
  engine::Ref<engine::Label> lbDevice, lbInstruction, lbStatus;
  engine::Ref<engine::Image> marker;
  engine::Ref<engine::Button> btnRetry, btnNext, btnMinus, btnPlus, btnSave;
  engine::Ref<engine::AudioSource> clickSource;
  engine::Color markerLit = engine::Color::White(), markerDim = engine::Color::Black();

  // Opens on the tap-along, with the running audio device's settings.
  float Open(bool withAnimation = true) override;
  // Starts the tap-along again (the refused result's "Try again").
  void OnRetryClicked();
  // On to the picture step.
  void OnNextClicked();
  // The visual offset one step earlier or later; a value out of range is refused and kept.
  void OnMinusClicked() { MoveVisualOffset(-kVisualStepMs); }
  void OnPlusClicked() { MoveVisualOffset(kVisualStepMs); }
  // Stores the visual offset for the device.
  void OnSaveClicked();

  Step step() const { return m_step; }
  const TimingSettings& settings() const { return m_settings; }
  const TapAlong& run() const { return m_run; }
  // The last tap-along's outcome; none while tapping.
  const std::optional<Calibration>& result() const { return m_result; }
  bool markerIsLit() const { return m_markerLit; }
  // What the device line says when the dialog opens.
  static std::string DeviceText(const TimingSettings& settings);
  // The click's sound: `leadSeconds` of silence, then a short bright tick, at `sampleRate`.
  static engine::AudioClipPtr ClickClip(double leadSeconds, int sampleRate);

 protected:
  void Update() override;

 private:
  void StartTapping();
  void StepTapping(double now);
  void Finish();
  void StepPicture(double now);
  void MoveVisualOffset(int deltaMs);
  void ScheduleClick(double clickDsp, double now);
  void ShowButtons();
  void SetText(engine::Ref<engine::Label>& label, const std::string& text);
  double DspNow() const;
  std::vector<double> PressMoments(double now) const;

  Step m_step = Step::Tapping;
  TimingSettings m_settings;
  TapAlong m_run;
  std::optional<Calibration> m_result;
  double m_nextPictureClick = 0;
  bool m_markerLit = false;
};

}  // namespace pivot
