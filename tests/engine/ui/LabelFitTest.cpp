// Labels that wrap or shrink to fit their rectangle, as the interface hands them to the backend:
// the lines to draw and the font size, measured with the fixed-advance measurer (0.6 of the font
// size a character, 0.65 bold). The harness screen is the 1080 x 1920 reference: one pixel a unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FixedAdvanceTextMeasurer.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;
using Lines = std::vector<std::string>;

// The text is 96 characters, 2304 pixels at size 40, so it has to break in a 480-unit box. Its
// second line, "level 3 is malformed", is exactly 20 characters, which also checks that a line
// filling the whole width is accepted.
constexpr const char* kReason =
    "the level string of level 3 is malformed at position 12: the byte 0xFF is not a direction letter";

// At 40 units a character is 24 pixels: a 480-unit box holds 20.
Ref<Label> AddLabel(UiHarness& h, const std::string& text, TextOverflow overflow, Vec2 size = {480, 400}) {
  // The node's name is the key under which the tests look the text up in the draw list.
  auto node = h.Element("label", {0.5f, 0.5f}, {0, 0}, size);
  Ref<Label> label = node->AddComponent<Label>(text, 40);
  label->SetOverflow(overflow);
  return label;
}

// Measures each line afresh at the font size that was handed over, not at the label's own size,
// since scaling or shrinking may have changed it. The 0.01 allows for float rounding. An empty
// list passes, so the callers compare the lines themselves first.
void ExpectEveryLineFits(const UiText& text, bool bold = false) {
  FixedAdvanceTextMeasurer measurer;
  for (const std::string& line : text.lines)
    EXPECT_LE(measurer.LineWidth(line, text.fontSize, bold), text.box.width + 0.01f) << '"' << line << '"';
}

TEST(LabelFit, AWrappingLabelHandsOverLinesThatFitItsWidthAndKeepsItsText) {
  UiHarness h;
  AddLabel(h, kReason, TextOverflow::Wrap);
  h.Frame();
  const UiText& text = *h.drawn.FindText("label");
  EXPECT_EQ(text.text, kReason);
  EXPECT_EQ(text.fontSize, 40);
  EXPECT_EQ(text.lines, (Lines{"the level string of", "level 3 is malformed", "at position 12: the",
                               "byte 0xFF is not a", "direction letter"}));
  ExpectEveryLineFits(text);
}

TEST(LabelFit, ANewTextOrANewWidthIsLaidOutAgain) {
  UiHarness h;
  // 240 units hold ten characters: "one two three" would be 13, while "three four" is exactly ten
  // and stays together.
  Ref<Label> label = AddLabel(h, "one two three four five", TextOverflow::Wrap, {240, 400});
  h.Frame();
  EXPECT_EQ(h.drawn.FindText("label")->lines, (Lines{"one two", "three four", "five"}));

  label->SetText("six seven");
  h.Frame();
  EXPECT_EQ(h.drawn.FindText("label")->lines, (Lines{"six seven"}));

  // Five characters now fit, so "six seven" has to break although the text is the same; "seven"
  // fills the 120 units exactly.
  label->node().GetComponent<UiRect>()->SetSize({120, 400});
  h.Frame();
  EXPECT_EQ(h.drawn.FindText("label")->lines, (Lines{"six", "seven"}));
}

TEST(LabelFit, WrappingFollowsTheCanvasScale) {
  // At half the reference width the font is 20 pixels, a character 12 and the box 240, so a line
  // still holds 20 characters and the breaks must not move.
  UiHarness full, half({540, 960});
  AddLabel(full, kReason, TextOverflow::Wrap);
  AddLabel(half, kReason, TextOverflow::Wrap);
  full.Frame();
  half.Frame();
  const UiText& small = *half.drawn.FindText("label");
  EXPECT_EQ(small.fontSize, 20);
  EXPECT_EQ(small.lines, full.drawn.FindText("label")->lines);
  ExpectEveryLineFits(small);
}

TEST(LabelFit, ALabelThatMustStayOneLineShrinksUntilItFits) {
  UiHarness h;
  Ref<Label> label = AddLabel(h, "This level cannot be played", TextOverflow::ShrinkToFit, {480, 100});
  // Bold is measured wider: 27 characters at 26 pixels make 702, so the size must fall to about 27
  // to fit 480. That lies above the minimum of 10, so it is the fit and not the floor that
  // decides.
  label->SetBold(true);
  label->SetMinFontSize(10);
  h.Frame();
  const UiText& text = *h.drawn.FindText("label");
  EXPECT_EQ(text.lines, Lines{"This level cannot be played"});
  EXPECT_LT(text.fontSize, 40);
  EXPECT_GE(text.fontSize, 10);
  ExpectEveryLineFits(text, true);

  // Five bold characters need only 130 pixels. The size returns to 40 because shrinking starts
  // from the label's own size, not from the last shrunken one.
  label->SetText("Retry");
  h.Frame();
  EXPECT_EQ(h.drawn.FindText("label")->fontSize, 40) << "text that fits keeps its size";
}

TEST(LabelFit, ShrinkingStopsAtTheMinimumSize) {
  UiHarness h;
  // The 27 characters would need a size near 6 to fit 100 pixels. At the minimum of 30 they still
  // take 486, so the minimum wins over the fit.
  Ref<Label> label = AddLabel(h, "This level cannot be played", TextOverflow::ShrinkToFit, {100, 100});
  label->SetMinFontSize(30);
  h.Frame();
  EXPECT_EQ(h.drawn.FindText("label")->fontSize, 30);
}

TEST(LabelFit, AnOverflowingLabelIsDrawnAsBefore) {
  UiHarness h;
  AddLabel(h, kReason, TextOverflow::Overflow);
  h.Frame();
  const UiText& text = *h.drawn.FindText("label");
  EXPECT_TRUE(text.lines.empty()) << "the backend draws the text's own lines";
  EXPECT_EQ(text.fontSize, 40);
  EXPECT_EQ(text.text, kReason);
}

TEST(LabelFit, AMinimumFontSizeThatIsNotPositiveIsRefusedWithAWarning) {
  UiHarness h;
  Ref<Label> label = AddLabel(h, "x", TextOverflow::ShrinkToFit);
  // Capturing starts after the label is made, so the two warnings counted below come from the two
  // setter calls. No frame is run: the refusal happens in the setter, which leaves the old value
  // in place.
  LogCapture log;
  label->SetMinFontSize(0);
  label->SetMinFontSize(-3);
  EXPECT_EQ(label->minFontSize(), Label::kDefaultMinFontSize);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "minimum font size 0 ignored; it must be positive"));
}

// Counts how often text is measured.
class CountingMeasurer final : public TextMeasurer {
 public:
  // Both methods count and then forward, so the layout gets the same numbers as with the plain
  // measurer.
  float LineWidth(std::string_view line, float fontSize, bool bold) override {
    ++calls;
    return inner.LineWidth(line, fontSize, bold);
  }
  float BlockHeight(int lineCount, float fontSize, bool bold) override {
    ++calls;
    return inner.BlockHeight(lineCount, fontSize, bold);
  }
  FixedAdvanceTextMeasurer inner;
  int calls = 0;
};

TEST(LabelFit, TheBackendsMeasurerLaysOutAndUnchangedLabelsAreNotMeasuredAgain) {
  UiHarness h;
  AddLabel(h, kReason, TextOverflow::Wrap);
  CountingMeasurer measurer;
  h.Frame();
  // The frame before has already laid the label out with the harness's measurer. A different
  // measurer must cause a new layout, since its widths could differ; the second pass with the same
  // one must reuse the lines, which the unchanged call count shows.
  h.ui.Collect(h.world, h.screen, measurer, h.drawn);
  EXPECT_GT(measurer.calls, 0);
  EXPECT_EQ(h.drawn.FindText("label")->lines.size(), 5u);
  const int afterFirst = measurer.calls;
  h.ui.Collect(h.world, h.screen, measurer, h.drawn);
  EXPECT_EQ(measurer.calls, afterFirst);
}

}  // namespace
}  // namespace engine
