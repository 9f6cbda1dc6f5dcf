// The end-of-level panels tell how the attempt went: tiles reached, the taps' timing in words,
// a strip with one mark per landed tap, why a failed attempt failed, and the offer to calibrate
// from a play with enough landed taps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/base/AttemptResult.h"
#include "game/base/TimingSettings.h"
#include "game/base/UserData.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/IngameUI.h"
#include "game/ui/TapStrip.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;
namespace names = pivot::ingame_canvas;

namespace {

// The tests build made-up attempts, hand them to the in-game canvas and read back what it drew.
// Attempt and Repeated make the results, and PanelRig owns an engine with the canvas on it.
// Nothing appears in the draw list until frames are stepped, so each showing or tap is followed by
// steps before the checks. The calibration tests also go through the engine's stored preferences,
// under the key of the running device.
constexpr float kDt = 1.f / 60.f;
constexpr int kFadeFrames = 30;  // the panel's fade-in is over well within these

// An attempt whose landed taps were off by `offsetsMs`, the ideal moments half a second apart.
AttemptResult Attempt(bool won, int reached, int total, const std::vector<double>& offsetsMs,
                      FailureReason failure = FailureReason::none) {
  AttemptResult result;
  result.won = won;
  result.tilesReached = reached;
  result.tilesTotal = total;
  result.failure = failure;
  for (size_t i = 0; i < offsetsMs.size(); ++i) {
    const double ideal = 2.0 + 0.5 * static_cast<double>(i);
    // The tap's moment comes first and the ideal one second, both in seconds. An offset of -20 ms
    // at i = 0 adds 1.98 against 2.0, so negative means early and positive late.
    result.offsets.Add(ideal + offsetsMs[i] / 1000.0, ideal);
  }
  return result;
}

// `count` offsets cycling through `pattern`.
std::vector<double> Repeated(const std::vector<double>& pattern, int count) {
  std::vector<double> offsets;
  // The pattern must not be empty unless count is 0, because its size is the divisor. {-60, 60}
  // with a count of 24 gives twelve of each.
  for (int i = 0; i < count; ++i) offsets.push_back(pattern[static_cast<size_t>(i) % pattern.size()]);
  return offsets;
}

// The engine is declared before the canvas reference, so it is constructed first and destroyed
// last.
struct PanelRig {
  explicit PanelRig(const char* name) : e(name) {
    ui = BuildIngameCanvas(e.world());
    e.Step(1, kDt);
  }

  void ShowFailed(const AttemptResult& result) {
    ui->ProcessLevelFailedEvent(result);
    e.Step(kFadeFrames, kDt);
  }
  const engine::UiDrawList& drawn() { return e.platform().renderer().lastUi(); }
  std::string DrawnText(const char* name) {
    const engine::UiText* text = drawn().FindText(name);
    // A missing text becomes a readable mismatch in the failure message instead of a null pointer
    // being followed.
    return text ? text->text : "<not drawn>";
  }
  // A finger down on the centre of the element and up in the next frame.
  void Tap(const std::string& path) {
    // The path is relative to the canvas node. A failed ASSERT in this helper leaves only the
    // helper, and the calling test goes on.
    engine::Ref<engine::Node> node = ui->node().Find(path);
    ASSERT_TRUE(node) << path;
    auto rect = engine::UiSystem::ScreenRectOf(*node, e.platform().renderer().screenSize());
    ASSERT_TRUE(rect) << path;
    // The press falls in the first of the two frames stepped here and the release in the second.
    e.platform().TapAt(e.platform().frame() + 1, {rect->x + rect->width / 2, rect->y + rect->height / 2});
    e.Step(2, kDt);
  }
  std::string InputOffsetKey() { return TimingSettings::InputOffsetKey(TimingSettings::RunningDeviceName()); }

  GameTestEngine e;
  engine::Ref<IngameUI> ui;
};

const std::string kRetryCalibrate = std::string(names::kRetryPanel) + "/" + names::kCalibrateButton;

}  // namespace

TEST(AttemptSummary, AFailedAttemptShowsTilesTimingAndWhyItFailed) {
  struct Case {
    FailureReason failure;
    int reached;
    std::vector<double> offsetsMs;
    const char* tiles;
    const char* timing;
    const char* why;
  };
  // The spread is the standard deviation over all taps: -20, -10 and -15 have the mean -15 and the
  // deviations -5, 5 and 0, so the root of 50/3, about 4.1, is shown as 4. Percentages are cut,
  // not rounded: 1 of 120 is 0.83% and shows as 0%.
  const Case cases[] = {
      {FailureReason::early, 34, {-20, -10, -15}, "Tiles 34/120 (28%)", "15 ms early on average, spread 4 ms",
       "Too early"},
      {FailureReason::late, 60, {10, 14}, "Tiles 60/120 (50%)", "12 ms late on average, spread 2 ms", "Too late"},
      {FailureReason::no_tap, 1, {}, "Tiles 1/120 (0%)", "No tap landed", "No tap"},
  };
  // Each case gets a rig of its own, so no text of an earlier showing can satisfy a check.
  for (const Case& c : cases) {
    PanelRig rig("summary_failed");
    rig.ShowFailed(Attempt(false, c.reached, 120, c.offsetsMs, c.failure));
    EXPECT_EQ(rig.DrawnText(names::kTilesReached), c.tiles) << c.why;
    EXPECT_EQ(rig.DrawnText(names::kTapTiming), c.timing) << c.why;
    EXPECT_EQ(rig.DrawnText(names::kFailureReason), c.why);
    EXPECT_TRUE(rig.drawn().FindText("lbRetryLevel")) << "the panel's title stays";
    EXPECT_TRUE(rig.drawn().FindText("btnRetryText")) << "and its buttons";
  }
}

TEST(AttemptSummary, AWonAttemptShowsTilesAndTimingAndNoFailure) {
  PanelRig rig("summary_won");
  UserData::LoadUserData().SetCurrentLevel(3);
  // The four offsets cancel out to a mean of 0, which is worded as on the beat, while the spread
  // is still the root of 1250.08/4, about 17.7, shown as 18.
  rig.ui->ProcessLevelCompleteEvent(Attempt(true, 120, 120, {0.2, -0.2, 25, -25}));
  rig.e.Step(kFadeFrames, kDt);
  EXPECT_TRUE(rig.drawn().FindText("lbLevelCompleted"));
  EXPECT_EQ(rig.DrawnText(names::kTilesReached), "Tiles 120/120 (100%)");
  EXPECT_EQ(rig.DrawnText(names::kTapTiming), "On the beat on average, spread 18 ms");
  EXPECT_FALSE(rig.drawn().FindText(names::kFailureReason));
  // A failure reason left on a won result is not shown either.
  AttemptResult odd = Attempt(true, 120, 120, {40}, FailureReason::late);
  // The panel is already faded in, so showing the summary directly needs just one frame to be
  // drawn.
  rig.ui->completedSummary->Show(odd);
  rig.e.Step(1, kDt);
  EXPECT_EQ(rig.DrawnText(names::kTapTiming), "40 ms late on average, spread 0 ms");
  EXPECT_FALSE(rig.drawn().FindText(names::kFailureReason));
}

TEST(AttemptSummary, TheStripHasOneMarkPerLandedTapLateAboveEarlyBelow) {
  PanelRig rig("summary_strip");
  // The pattern mixes a barely late tap of 0.5 ms, which must still lie above the line, with
  // offsets as large as -200 and 300 ms, whose marks must stay on the strip.
  const std::vector<double> offsets = Repeated({-40, 0.5, 60, -200, 300}, 23);
  rig.ShowFailed(Attempt(false, 24, 80, offsets, FailureReason::late));
  const engine::UiQuad* strip = rig.drawn().FindQuad(names::kTapStrip);
  ASSERT_TRUE(strip);
  const float middle = strip->rect.y + strip->rect.height / 2;
  // These point into the renderer's draw list, so no frame is stepped while they are in use.
  std::vector<const engine::UiQuad*> marks;
  for (const engine::UiQuad& quad : rig.drawn().quads)
    if (quad.nodeName.rfind(TapStrip::kMarkName, 0) == 0) marks.push_back(&quad);
  ASSERT_EQ(marks.size(), offsets.size());
  float previousX = -1;
  for (size_t i = 0; i < marks.size(); ++i) {
    const engine::ScreenRect& r = marks[i]->rect;
    const float y = r.y + r.height / 2;
    EXPECT_GT(r.x, previousX) << "mark " << i << " is right of the one before";
    previousX = r.x;
    EXPECT_GE(r.x, strip->rect.x - 0.01f) << i;
    EXPECT_LE(r.x + r.width, strip->rect.x + strip->rect.width + 0.01f) << i;
    // A mark may stick out of the strip by half its height, which means that its centre stays
    // within it. Sideways the whole mark has to fit. The 0.01 allows for float rounding.
    EXPECT_GE(r.y, strip->rect.y - r.height / 2 - 0.01f) << i;
    EXPECT_LE(r.y + r.height, strip->rect.y + strip->rect.height + r.height / 2 + 0.01f) << i;
    // The y axis points up here, so a late tap's mark has a greater y than the middle line.
    if (offsets[i] > 0) {
      EXPECT_GT(y, middle) << "late tap " << i << " above the line";
    } else {
      EXPECT_LT(y, middle) << "early tap " << i << " below the line";
    }
  }
  // Shown again with fewer taps, only theirs are drawn.
  rig.ui->retrySummary->Show(Attempt(false, 4, 80, {5, -5, 5}, FailureReason::early));
  rig.e.Step(1, kDt);
  int drawnMarks = 0;
  for (const engine::UiQuad& quad : rig.drawn().quads)
    if (quad.nodeName.rfind(TapStrip::kMarkName, 0) == 0) ++drawnMarks;
  EXPECT_EQ(drawnMarks, 3);
  EXPECT_EQ(rig.ui->retrySummary->tapStrip->markCount(), 3);
}

TEST(AttemptSummary, TheCalibrateButtonIsOfferedFromTwentyLandedTaps) {
  // 19 and 20 stand on either side of the limit. All taps have the same offset of 10 ms, so the
  // number of taps is what decides.
  const std::pair<int, bool> cases[] = {{0, false}, {19, false}, {20, true}, {64, true}};
  for (const auto& [taps, offered] : cases) {
    PanelRig rig("summary_offer");
    rig.ShowFailed(Attempt(false, taps + 1, 200, Repeated({10}, taps), FailureReason::late));
    EXPECT_EQ(rig.drawn().FindText("btnCalibrateText") != nullptr, offered) << taps << " taps";
    EXPECT_EQ(rig.ui->retrySummary->btnCalibrate->node().activeInHierarchy(), offered) << taps << " taps";
  }
}

TEST(AttemptSummary, CalibratingAddsThePlaysMedianToTheDevicesOffsetAndStoresItOnce) {
  PanelRig rig("summary_calibrate");
  engine::Prefs& prefs = rig.e.engine().prefs();
  prefs.SetInt(rig.InputOffsetKey(), 30);
  int retries = 0;
  rig.ui->onRetry.Join([&retries] { ++retries; });
  // Twenty taps are just enough for the button to be offered. Sorted, they are four each of 8 to
  // 12 ms, so both middle values are 10 and the median is 10, which is added to the stored 30.
  rig.ShowFailed(Attempt(false, 25, 200, Repeated({8, 9, 10, 11, 12}, 20), FailureReason::early));
  rig.Tap(kRetryCalibrate);
  EXPECT_EQ(prefs.GetInt(rig.InputOffsetKey(), 0), 40) << "30 ms judged with, 10 ms left over";
  // A second Prefs object opened on the same file shows that the value reached the disk and not
  // just the live object.
  EXPECT_EQ(engine::Prefs(rig.e.engine().prefs().file()).GetInt(rig.InputOffsetKey(), 0), 40) << "saved";
  EXPECT_EQ(rig.DrawnText(names::kCalibrationOutcome), "Input offset set to 40 ms");
  EXPECT_FALSE(rig.drawn().FindText("btnCalibrateText"));

  // Once per showing: a second go would add the same 10 ms again.
  rig.ui->retrySummary->OnCalibrateClicked();
  EXPECT_EQ(prefs.GetInt(rig.InputOffsetKey(), 0), 40);

  // The panel's own buttons still act.
  rig.Tap(std::string(names::kRetryPanel) + "/" + names::kRetryButton);
  rig.e.Step(kFadeFrames, kDt);
  // Exactly one retry also shows that the earlier tap on the calibrate button did not set off a
  // retry.
  EXPECT_EQ(retries, 1);
}

TEST(AttemptSummary, UnsteadyTapsAreRefusedWithTheReasonAndTheOldOffsetKept) {
  PanelRig rig("summary_refused");
  engine::Prefs& prefs = rig.e.engine().prefs();
  prefs.SetInt(rig.InputOffsetKey(), 30);
  // 24 taps are enough for the button to appear, so the refusal comes from the spread: each tap
  // lies 60 ms from the mean of 0, twice the 30 ms allowed.
  rig.ShowFailed(Attempt(false, 25, 200, Repeated({-60, 60}, 24), FailureReason::late));
  rig.Tap(kRetryCalibrate);
  EXPECT_EQ(prefs.GetInt(rig.InputOffsetKey(), 0), 30);
  const std::string said = rig.DrawnText(names::kCalibrationOutcome);
  // rfind from position 0 is a test of how the text begins, so more words may follow the reason.
  EXPECT_EQ(said.rfind("Not calibrated: the taps were too unsteady (spread 60 ms, at most 30 ms)", 0), 0u) << said;
  EXPECT_NE(said.find("the old offset is kept"), std::string::npos) << said;
}
