#include "game/ui/CalibrationDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessAudioOutput.h"
#include "engine/ui/Canvas.h"
#include "game/base/TimingSettings.h"
#include "game/ui/CalibrationDialogLayout.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

constexpr float kDt = 0.01f;  // 480 samples a frame at 48 kHz
constexpr engine::KeyCode kSpace = 32;

// The calibration dialog as the home canvas builds it, opened on the headless backend.
struct CalibrationRig {
  explicit CalibrationRig(const std::string& name, const std::string& device = "headless") : e(name) {
    e.platform().audio().SetDeviceName(device);
    engine::Ref<engine::Node> root = e.world().CreateNode("Canvas");
    root->AddComponent<engine::Canvas>();
    MenuLayout layout(e.world(), MenuStyle{});
    dialog = BuildCalibrationDialog(layout, *root);
    e.Step(1, kDt);
    dialog->Open(false);
  }
  double Dsp() { return e.world().FindService<engine::AudioOutput>()->dspTime(); }
  // A key pressed at `pressDsp` (not earlier than now), delivered in the first frame at or after it.
  void PressAt(double pressDsp, engine::KeyCode key = kSpace) {
    while (Dsp() < pressDsp) e.Step(1, kDt);
    const std::int64_t frame = e.platform().frame() + 1;
    e.platform().At(frame, [key, pressDsp](engine::Input& input) { input.KeyDown(key, pressDsp); });
    e.platform().At(frame + 1, [key](engine::Input& input) { input.KeyUp(key); });
    e.Step(2, kDt);
  }
  // Taps along with the clicks from the first, each `offsetsMs[i]` off its click.
  void TapAlongWith(const std::vector<double>& offsetsMs) {
    const double first = dialog->run().FirstClickDsp();
    for (std::size_t i = 0; i < offsetsMs.size(); ++i) PressAt(first + i * TapAlong::kBeatSeconds + offsetsMs[i] / 1000);
  }
  void StepUntilTheRunEnds() {
    for (int i = 0; i < 3000 && dialog->step() == CalibrationDialog::Step::Tapping; ++i) e.Step(1, kDt);
  }
  const engine::Prefs& prefs() { return e.engine().prefs(); }

  GameTestEngine e;
  engine::Ref<CalibrationDialog> dialog;
};

std::vector<double> SteadyTaps(int count, double aroundMs) {
  std::vector<double> taps;
  for (int i = 0; i < count; ++i) taps.push_back(aroundMs + (i % 3 - 1) * 4.0);  // -4, 0, +4 around it
  return taps;
}

}  // namespace

TEST(CalibrationDialog, SteadyTapsGiveTheMedianOffsetStoredForTheDeviceAndShown) {
  CalibrationRig rig("calib_accept", "pulse:Speakers");
  EXPECT_EQ(rig.dialog->lbDevice->text(), "New audio device pulse:Speakers: starting from 0 ms");
  rig.TapAlongWith(SteadyTaps(TapAlong::kTapsWanted, 62));
  rig.StepUntilTheRunEnds();
  ASSERT_EQ(rig.dialog->step(), CalibrationDialog::Step::Result);
  ASSERT_TRUE(rig.dialog->result()->accepted());
  EXPECT_NEAR(*rig.dialog->result()->offsetMs(), 62, 1e-6);
  EXPECT_EQ(rig.prefs().GetInt(TimingSettings::InputOffsetKey("pulse:Speakers"), -1), 62);
  EXPECT_FALSE(TimingSettings::Load(rig.prefs(), "pulse:Speakers").isNewDevice());
  EXPECT_NE(rig.dialog->lbInstruction->text().find("62 ms late (spread 4 ms)"), std::string::npos)
      << rig.dialog->lbInstruction->text();
  EXPECT_TRUE(rig.dialog->btnNext->node().activeSelf());
  // Opened again on the same device: no longer new, the stored offset shown.
  rig.dialog->Close(false);
  rig.dialog->Open(false);
  EXPECT_EQ(rig.dialog->lbDevice->text().rfind("Audio device pulse:Speakers: input offset 62 ms", 0), 0u);
}

TEST(CalibrationDialog, ARefusedRunSaysWhyStoresNothingAndTryAgainStartsAFreshRun) {
  struct Case {
    const char* name;
    std::vector<double> offsetsMs;
    const char* reason;  // part of the refusal shown
  };
  std::vector<double> scattered;
  for (int i = 0; i < TapAlong::kTapsWanted; ++i) scattered.push_back(i % 2 == 0 ? -80.0 : 80.0);
  const Case cases[] = {
      {"calib_few", SteadyTaps(Calibration::kMinTaps - 1, 40), "taps"},
      {"calib_scattered", scattered, "spread"},
  };
  for (const Case& c : cases) {
    CalibrationRig rig(c.name);
    rig.TapAlongWith(c.offsetsMs);
    rig.StepUntilTheRunEnds();
    ASSERT_EQ(rig.dialog->step(), CalibrationDialog::Step::Result) << c.name;
    EXPECT_FALSE(rig.dialog->result()->accepted()) << c.name;
    EXPECT_EQ(rig.dialog->lbInstruction->text().rfind("Not stored: ", 0), 0u) << c.name;
    EXPECT_NE(rig.dialog->lbInstruction->text().find(c.reason), std::string::npos) << rig.dialog->lbInstruction->text();
    EXPECT_FALSE(rig.prefs().HasKey(TimingSettings::InputOffsetKey("headless"))) << c.name;
    EXPECT_TRUE(rig.dialog->btnRetry->node().activeSelf()) << c.name;

    rig.dialog->OnRetryClicked();
    EXPECT_EQ(rig.dialog->step(), CalibrationDialog::Step::Tapping);
    EXPECT_EQ(rig.dialog->run().TapsTaken(), 0);
    rig.TapAlongWith(SteadyTaps(TapAlong::kTapsWanted, -15));
    rig.StepUntilTheRunEnds();
    ASSERT_TRUE(rig.dialog->result() && rig.dialog->result()->accepted()) << c.name;
    EXPECT_EQ(rig.prefs().GetInt(TimingSettings::InputOffsetKey("headless"), 0), -15) << c.name;
  }
}

TEST(CalibrationDialog, ClicksAreHandedToTheOutputAheadOfTheirMomentsOnTheAudioClock) {
  CalibrationRig rig("calib_clicks");
  const double first = rig.dialog->run().FirstClickDsp();
  // The sound of a click starts with the silence up to its moment, so it sounds on the beat
  // whatever frame hands it over.
  const engine::AudioClipPtr clip = CalibrationDialog::ClickClip(0.0375, 48000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Sample(1799, 0), 0.f);
  EXPECT_NE(clip->Sample(1801, 0), 0.f);
  EXPECT_FALSE(rig.dialog->run().TapsTaken());
  rig.PressAt(first - 0.2);  // heard before any click: measured from the first
  EXPECT_NEAR(rig.dialog->run().OffsetsMs().at(0), -200, 1e-6);
}

TEST(CalibrationDialog, ThePictureStepMovesTheMarkerByFiveMsStepsAndSaveStoresTheVisualOffset) {
  CalibrationRig rig("calib_picture");
  rig.TapAlongWith(SteadyTaps(TapAlong::kTapsWanted, 20));
  rig.StepUntilTheRunEnds();
  rig.dialog->OnNextClicked();
  ASSERT_EQ(rig.dialog->step(), CalibrationDialog::Step::Picture);
  rig.dialog->OnPlusClicked();
  rig.dialog->OnPlusClicked();
  rig.PressAt(rig.Dsp(), CalibrationDialog::kRightKey);
  rig.PressAt(rig.Dsp(), CalibrationDialog::kLeftKey);
  rig.PressAt(rig.Dsp(), CalibrationDialog::kRightKey);
  EXPECT_EQ(rig.dialog->settings().visualOffsetMs(), 15);
  EXPECT_EQ(rig.dialog->lbStatus->text(), "Visual offset: 15 ms");
  EXPECT_EQ(rig.prefs().GetInt(TimingSettings::VisualOffsetKey("headless"), 0), 0);  // only Save stores
  // The marker lights the visual offset before each click and stays lit kMarkerLitSeconds.
  int litFrames = 0;
  int frames = 0;
  for (; frames < 600; ++frames) {
    rig.e.Step(1, kDt);
    litFrames += rig.dialog->markerIsLit();
  }
  EXPECT_EQ(litFrames, 10 * 12);  // 6 s of 100 bpm: 10 clicks, each lit 12 frames of 10 ms
  rig.dialog->OnSaveClicked();
  EXPECT_EQ(rig.prefs().GetInt(TimingSettings::VisualOffsetKey("headless"), 0), 15);
  EXPECT_EQ(rig.prefs().GetInt(TimingSettings::InputOffsetKey("headless"), 0), 20);
  // Out of range: refused with a warning, the offset kept.
  for (int i = 0; i < 200; ++i) rig.dialog->OnPlusClicked();
  EXPECT_EQ(rig.dialog->settings().visualOffsetMs(), TimingSettings::kMaxOffsetMs);
}
