/*
 * Runs the spectrum bars in a headless scene and checks which recording they replay, how high they
 * stand and what colour they flash. A test writes recordings into the rig's resources folder,
 * builds the bars, and steps: the first frame starts them and picks the recording, and from the
 * second on every other frame is an update step that shows the next recorded frame. Files must
 * therefore be in place before the first step, and events are raised after it. Heights are read
 * from the bars, colours from the one material they share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "game/fx/SpectrumElement.h"
#include "game/fx/SpectrumVisualizer.h"
#include "game/play/FloorObject.h"
#include "tests/game/fx/SpectrumTestRig.h"

using namespace pivot;
using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using pivot::testing_support::Recording;
using pivot::testing_support::SpectrumTestRig;

namespace {

// The bar that jumped at the latest update step: the one with the greatest extra height.
size_t TallestBar(SpectrumTestRig& rig, size_t bars) {
  // A later bar has to be strictly taller to win, so bars of equal height, such as bars at rest,
  // give index 0.
  size_t tallest = 0;
  for (size_t i = 1; i < bars; ++i)
    if (rig.Bar(i).ExtraHeight() > rig.Bar(tallest).ExtraHeight()) tallest = i;
  return tallest;
}

// Frame f of a recording that identifies its frames: bar f alone is loud.
SpectrumData IdentifyingRecording(size_t frames, size_t bars, float loud = 0.01f) {
  std::vector<std::vector<float>> data(frames, std::vector<float>(bars, 0.f));
  // The index wraps, so more frames than bars is allowed, though frames then share a bar.
  for (size_t f = 0; f < frames; ++f) data[f][f % bars] = loud;
  return Recording(std::move(data));
}

// A recording file of tests/data/recordings, as bytes.
std::string ReadTestRecording(const std::string& file) {
  // Three steps up from this source file lead to the tests folder; the environment variable
  // replaces the whole data path.
  std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  if (const char* env = std::getenv("PIVOT_TEST_DATA")) data = env;
  std::ifstream in(data / "recordings" / file, std::ios::binary);
  // A file that cannot be opened yields an empty string, which the caller has to check for.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SpectrumVisualizer, ReplaysTheSongsRecordingFromFrameZeroOneFramePerUpdateStepLooping) {
  SpectrumTestRig rig("spectrum_replay");
  rig.AddRecording("song", IdentifyingRecording(3, 3));
  LogCapture log;
  rig.Build(3);
  rig.Step();  // start, and the first frame does nothing
  EXPECT_TRUE(log.Has(LogLevel::Info, "Using animated background data from resource for song"));
  std::vector<size_t> shown;
  for (int step = 0; step < 6; ++step) {
    // Two frames hold exactly one update step. The bar shown before has sunk from 20 to 19 by
    // then, so the newest one is the tallest.
    rig.Step(2);
    shown.push_back(TallestBar(rig, 3));
  }
  // After the third frame the replay wraps to frame 0.
  EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 2, 0, 1, 2}));
}

TEST(SpectrumVisualizer, ASongWithoutItsOwnRecordingReplaysOneOfTheSevenStockRecordings) {
  SpectrumTestRig rig("spectrum_stock");
  const std::vector<std::string> stock{"bgm11", "bgm12", "bgm13", "bgm14", "bgm15", "bgm16", "bgm1X"};
  // Stock recording i holds one frame in which bar i alone is loud.
  for (size_t i = 0; i < stock.size(); ++i) {
    // The choice is random, so each stock recording marks itself by its loud bar, and the test
    // accepts whichever was picked.
    std::vector<float> frame(stock.size(), 0.f);
    frame[i] = 0.01f;
    rig.AddRecording(stock[i], Recording({frame}));
  }
  LogCapture log;
  rig.Build(static_cast<int>(stock.size()));
  rig.Step(2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "No background data found, will choose a random data for clip song"));
  const size_t pick = TallestBar(rig, stock.size());
  EXPECT_FLOAT_EQ(rig.Bar(pick).ExtraHeight(), 20.f);
  EXPECT_TRUE(rig.bars.visualizer->hasUsableRecording());
}

TEST(SpectrumVisualizer, ARecordingThatFailsToLoadIsWarnedAboutAndAStockOneReplaysInstead) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"malformed", "not a recording", "format error"},
      {"other_class", ReadTestRecording("other_class.bytes"), "type error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards against a missing data file, whose empty contents would not test the intended type
    // error.
    ASSERT_FALSE(c.bytes.empty());
    SpectrumTestRig rig(std::string("spectrum_unreadable_") + c.name);
    rig.AddBytes("song", c.bytes);
    // These are identical, so the expected height of 0.001 * 1000 * 2 = 2 does not depend on the
    // random pick.
    for (const char* name : {"bgm11", "bgm12", "bgm13", "bgm14", "bgm15", "bgm16", "bgm1X"})
      rig.AddRecording(name, Recording({{0.001f}}));
    LogCapture log;
    rig.Build(1);
    rig.Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'song' cannot be used (" + std::string(c.reason)));
    EXPECT_TRUE(log.Has(LogLevel::Info, "No background data found, will choose a random data for clip song"));
    EXPECT_FLOAT_EQ(rig.Bar(0).ExtraHeight(), 2.f);
  }
}

TEST(SpectrumVisualizer, BarsJumpToALouderValueAndSinkByFivePercentPerStep) {
  SpectrumTestRig rig("spectrum_growth");
  // One loud frame and then silence: the later steps can only sink unless the test raises the bar
  // itself.
  rig.AddRecording("song", Recording({{0.001f}, {0.f}, {0.f}}));
  rig.Build(1);
  rig.Step();
  const float rest = rig.Bar(0).oriScale.y;
  rig.Step(2);
  EXPECT_FLOAT_EQ(rig.Bar(0).updateScale.y, rest + 2.f);  // 0.001 * 1000 * 1 * (1 + 1)
  EXPECT_FLOAT_EQ(rig.Bar(0).node().localScale().y, rest + 2.f);
  // Sets a round height by hand, so that the two silent steps give 10 * 0.95 = 9.5 and 9.5 * 0.95
  // = 9.025. The 5 % is taken from the part above rest, not from the whole scale.
  rig.Bar(0).updateScale.y = rest + 10.f;
  rig.Step(2);
  EXPECT_FLOAT_EQ(rig.Bar(0).ExtraHeight(), 9.5f);
  rig.Step(2);
  EXPECT_NEAR(rig.Bar(0).ExtraHeight(), 9.025f, 1e-5f);
  EXPECT_EQ(rig.Bar(0).node().localScale().x, rig.Bar(0).oriScale.x);  // only the height changes
}

TEST(SpectrumVisualizer, MultiplyScalesTheHeight) {
  SpectrumTestRig rig("spectrum_multiply");
  rig.AddRecording("song", Recording({{0.001f}}));
  auto& bars = rig.Build(1);
  // Set before the bars start, and still in force afterwards. Because 1 is added to it, going from
  // 1 to 3 doubles the height instead of tripling it.
  bars.SetMultiply(3.f);
  rig.Step(3);
  EXPECT_FLOAT_EQ(rig.Bar(0).ExtraHeight(), 4.f);  // 0.001 * 1000 * (3 + 1)
  EXPECT_EQ(bars.GetFailMultiplier(), 3.f);
}

TEST(SpectrumVisualizer, TheFirstFrameChangesNothingAndTheSecondIsTheFirstUpdateStep) {
  SpectrumTestRig rig("spectrum_first_frame");
  rig.AddRecording("song", Recording({{0.01f}, {0.01f}}));
  auto& bars = rig.Build(1);
  rig.Step();
  // These flags alternate the frames: shouldGet is left true here, which makes the next frame an
  // update step.
  EXPECT_FALSE(bars.played);
  EXPECT_TRUE(bars.shouldGet);
  EXPECT_EQ(bars.frameCount, 0);
  EXPECT_EQ(rig.Bar(0).ExtraHeight(), 0.f);
  EXPECT_EQ(rig.MaterialColor(), Color::Clear());  // as each bar left it at its start
  rig.Step();
  EXPECT_TRUE(bars.played);
  EXPECT_FALSE(bars.shouldGet);
  // Counts recorded frames shown, not engine frames: two have run, one was shown.
  EXPECT_EQ(bars.frameCount, 1);
  EXPECT_FLOAT_EQ(rig.Bar(0).ExtraHeight(), 20.f);
  // White fading to clear over 0.4 s: two frames' time in.
  EXPECT_NEAR(rig.MaterialColor().a, 1.f - (2.f / 60.f) / 0.4f, 1e-5f);
}

TEST(SpectrumVisualizer, AHitFlashesTheTilesColourAndFadesOnlyItsOpacityToHalfIn04Seconds) {
  SpectrumTestRig rig("spectrum_hit");
  rig.AddRecording("song", Recording({{0.f}}));
  auto colours = std::make_shared<SpriteData>();
  colours->sprites.resize(2);
  // The tile's sprite index selects the colour, so index 1 below means red; green would reveal a
  // fixed or wrong index.
  colours->colors = {Color{0, 1, 0, 1}, Color{1, 0, 0, 1}};
  auto& bars = rig.Build(1);
  bars.m_spriteData = colours;
  auto tile = rig.world().CreateNode("Tile")->AddComponent<FloorObject>();
  tile->spriteData = colours;
  tile->SetSprite(1);
  rig.Step(11);  // the next frame is an update step
  rig.dot->onHit.Raise(rig.dot.get(), tile.get());
  // The event sets both ends of the fade at once, before a frame runs.
  EXPECT_EQ(bars.colorStart, (Color{1, 0, 0, 1}));
  EXPECT_EQ(bars.colorEnd, (Color{1, 0, 0, 0.5f}));
  float lastAlpha = 1.f;
  for (int frame = 1; frame <= 30; ++frame) {  // 0.5 s
    rig.Step();
    const Color c = rig.MaterialColor();
    // Exact comparisons, because start and end differ in opacity alone and the mix must leave the
    // colour itself untouched.
    EXPECT_EQ(c.r, 1.f);
    EXPECT_EQ(c.g, 0.f);
    EXPECT_EQ(c.b, 0.f);
    // Equal values are allowed, since a frame need not change the material.
    EXPECT_LE(c.a, lastAlpha);
    lastAlpha = c.a;
    // 24 frames at 60 per second are 0.4 s, the length of the fade.
    if (frame == 24) {
      EXPECT_NEAR(c.a, 0.5f, 1e-5f) << "0.4 s after the hit";
    }
  }
  EXPECT_EQ(rig.MaterialColor(), (Color{1, 0, 0, 0.5f}));  // and there it stays
  rig.other->onHit.Raise(rig.other.get(), tile.get());  // the other dot is heard too
  rig.Step(2);
  // The first flash had come to rest at exactly 0.5, so anything above it proves that a new one
  // began.
  EXPECT_GT(rig.MaterialColor().a, 0.5f);
}

TEST(SpectrumVisualizer, ATileWithoutAColourFlashesTheDefaultColourWithoutReadingOutsideTheTable) {
  SpectrumTestRig rig("spectrum_hit_default");
  rig.AddRecording("song", Recording({{0.f}}));
  auto colours = std::make_shared<SpriteData>();
  colours->sprites.resize(3);                    // three variants ...
  colours->colors = {Color{0, 1, 0, 1}};         // ... but only one colour
  auto& bars = rig.Build(1);
  bars.m_spriteData = colours;
  rig.Step();
  const Color expected = bars.defaultColor;
  auto tile = rig.world().CreateNode("Tile")->AddComponent<FloorObject>();
  tile->spriteData = colours;
  // -1 is a tile whose sprite was not set, and 2 is a valid sprite beyond the single colour; both
  // would index outside the colour table.
  for (int index : {-1, 2}) {
    if (index >= 0) tile->SetSprite(index);
    ASSERT_EQ(tile->getSpriteIndex(), index);
    // Overwrites the colours left by the previous round, so that a hit without effect cannot pass.
    bars.Flash(Color::White(), Color::White());
    rig.dot->onHit.Raise(rig.dot.get(), tile.get());
    EXPECT_EQ(bars.colorStart, expected) << "sprite index " << index;
    // The opacity is halved relative to the default colour's own, whatever that is.
    EXPECT_EQ(bars.colorEnd, (Color{expected.r, expected.g, expected.b, expected.a / 2})) << "sprite index " << index;
  }
  bars.m_spriteData = nullptr;  // no colour table at all
  rig.dot->onHit.Raise(rig.dot.get(), tile.get());
  EXPECT_EQ(bars.colorStart, expected);
}

TEST(SpectrumVisualizer, StatusFlashesShowTheMissColourOrTheDefaultOnTheBars) {
  SpectrumTestRig rig("spectrum_status");
  rig.AddRecording("song", Recording({{0.f, 0.f}}));
  auto scheme = std::make_shared<ColourScheme>();
  scheme->colourBarsMiss = {0.9f, 0.1f, 0.2f, 1};
  auto& bars = rig.Build(2);
  bars.m_colorScheme = scheme;
  // The bars start listening to the dots in this frame; damage raised earlier would go unheard.
  rig.Step();
  rig.dot->onDamage.Raise(rig.dot.get());
  EXPECT_EQ(bars.colorStart, scheme->colourBarsMiss);
  EXPECT_EQ(rig.Bar(0).colorStart, scheme->colourBarsMiss);
  EXPECT_EQ(rig.Bar(0).colorEnd, (Color{0.9f, 0.1f, 0.2f, 0.5f}));
  EXPECT_EQ(rig.Bar(1).colorStart, Color::White());  // only the first bar keeps the status
  rig.Step();
  // One frame into the fade the red part is unchanged, and it arrives through the material, so the
  // second bar shows the miss colour too.
  EXPECT_EQ(rig.MaterialColor().r, 0.9f);
  for (auto status : {SpectrumVisualizer::BarStatus::idle, SpectrumVisualizer::BarStatus::hit,
                      SpectrumVisualizer::BarStatus::special}) {
    // Of the statuses tried here, none has a colour of its own, in contrast to the miss above.
    bars.Flash(status);
    EXPECT_EQ(bars.colorStart, bars.defaultColor);
  }
}

TEST(SpectrumVisualizer, RecordingsTheBarsCannotShowLeaveThemAtRestWithOneWarning) {
  struct Case {
    const char* name;
    bool ownRecording;
    SpectrumData recording;
    const char* warning;
  } cases[] = {
      {"no_frames", true, Recording({}), "has no frames"},
      {"short_frame", true, Recording({{0.01f, 0.01f, 0.01f}, {0.01f}}), "has 1 values in frame 1 for 3 bars"},
      {"missing_stock", false, Recording({}), "is missing too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumTestRig rig(std::string("spectrum_unusable_") + c.name);
    // Without this the song has no recording, and as no stock ones are written either, the
    // fallback fails as well.
    if (c.ownRecording) rig.AddRecording("song", c.recording);
    LogCapture log;
    auto& bars = rig.Build(3);
    // Enough for ten update steps, so a warning repeated at each step would be counted below.
    rig.Step(20);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    EXPECT_FALSE(bars.hasUsableRecording());
    // In the short-frame case frame 0 is complete and would lift the bars to 20. They stay at rest
    // because one bad frame rules out the whole recording.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.Bar(i).ExtraHeight(), 0.f);
    EXPECT_EQ(bars.frameCount, 0);
    EXPECT_TRUE(bars.played);  // the colour still animates
  }
}
