// Labels that wrap or shrink, measured with the real fonts: the frame builder lays them out with
// the glyph atlas's measurer, and the glyphs it places stay inside the label's box. Needs
// SDL2_ttf and the DejaVu fonts, not a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/sdl/TtfFontRasteriser.h"
#include "engine/render/gl/FrameBuilder.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/GlyphAtlasTextMeasurer.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Long enough to need three lines or more in both tests that wrap it. The path in the middle is a
// run of 45 characters without a space, which makes it the hardest part to fit.
constexpr const char* kReason =
    "the song 'bgm/bgm11.mp3' of level 3 cannot be played: /home/player/.local/share/pivot/bgm/bgm11.mp3 "
    "is not an MP3 file (the stream ends after 12 bytes)";

// The glyphs' outer edges, in pixels.
struct Extent {
  // The limits start inside out, so the first glyph replaces all four. With no glyphs they stay
  // that way, with left greater than right.
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
// y grows upwards: rect.y is a glyph's bottom edge, and adding the height gives its top.
Extent ExtentOf(const std::vector<PlacedGlyph>& glyphs) {
  Extent e;
  for (const PlacedGlyph& g : glyphs) {
    e.left = std::min(e.left, g.rect.x);
    e.right = std::max(e.right, g.rect.x + g.rect.width);
    e.bottom = std::min(e.bottom, g.rect.y);
    e.top = std::max(e.top, g.rect.y + g.rect.height);
  }
  return e;
}

TEST(GlyphAtlasTextMeasurer, MeasuresALineAsTextLayoutPlacesIt) {
  GlyphAtlas atlas(std::make_unique<TtfFontRasteriser>());
  GlyphAtlasTextMeasurer measurer(atlas);
  TextLayout layout;
  // The samples include letter pairs that fonts commonly kern, characters of two and three bytes,
  // and plain words with spaces.
  for (const char* line : {"Pivot", "AVAV Wa", "\u00e9t\u00e9 \u266a", "This level cannot be played"}) {
    for (float size : {20.f, 31.6f, 52.f}) {
      UiText text;
      text.text = line;
      text.fontSize = size;
      text.box = {0, 0, 2000, 200};
      std::vector<PlacedGlyph> glyphs;
      // Compared exactly, because text is fitted with the measurer's width but placed by the
      // layout. If the two differed, a line judged to fit could be drawn wider than its box.
      EXPECT_EQ(measurer.LineWidth(line, size, false), layout.Layout(text, atlas, glyphs)) << line << " " << size;
    }
  }
  const FontMetrics metrics = atlas.Metrics(52, true);
  EXPECT_EQ(measurer.BlockHeight(1, 52, true), metrics.height);
  // The first line takes the full font height and each further line adds one lineSkip, so three
  // lines add two.
  EXPECT_EQ(measurer.BlockHeight(3, 52, true), metrics.height + 2 * metrics.lineSkip);
}

TEST(GlyphAtlasTextMeasurer, WrappedLinesAreDrawnInsideTheBox) {
  GlyphAtlas atlas(std::make_unique<TtfFontRasteriser>());
  GlyphAtlasTextMeasurer measurer(atlas);
  UiText text;
  text.text = kReason;
  text.box = {60, 400, 840, 300};
  text.fontSize = 40;
  // The width, size and weight given to Wrap must be those the text is drawn with, or the line
  // breaks would belong to another font.
  text.lines = TextFitter(measurer).Wrap(kReason, text.box.width, text.fontSize, false);
  ASSERT_GE(text.lines.size(), 3u);
  TextLayout layout;
  std::vector<PlacedGlyph> glyphs;
  // Layout returns the width of the widest line as measured by advances. The ink is checked
  // separately below through the glyph rectangles.
  const float widest = layout.Layout(text, atlas, glyphs);
  EXPECT_LE(widest, text.box.width);
  const Extent e = ExtentOf(glyphs);
  // Ink may stand a pixel or two past a glyph's advance.
  EXPECT_GE(e.left, text.box.x - 3);
  EXPECT_LE(e.right, text.box.x + text.box.width + 3);
  EXPECT_LT(e.top - e.bottom, text.box.height);
}

TEST(GlyphAtlasTextMeasurer, TheLaidOutLinesReplaceTheTextsOwn) {
  GlyphAtlas atlas(std::make_unique<TtfFontRasteriser>());
  TextLayout layout;
  UiText text;
  text.text = "not drawn";
  text.lines = {"ab", "c"};
  text.box = {0, 0, 400, 200};
  std::vector<PlacedGlyph> glyphs;
  layout.Layout(text, atlas, glyphs);
  // Three glyphs are a, b and c. Had the text itself been laid out, its eight letters would have
  // given eight.
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_LT(glyphs[2].rect.y + glyphs[2].rect.height, glyphs[0].rect.y + glyphs[0].rect.height)
      << "the second line is below the first";
}

// A portrait screen of 540 x 960 pixels with one canvas (half the 1080 x 1920 reference).
class FrameBuilderLabels : public testing::Test {
 protected:
  static constexpr Vec2 kScreen{540, 960};

  void SetUp() override {
    world_.AddService(std::make_unique<UiSystem>());
    canvas_ = world_.CreateNode("Canvas");
    canvas_->AddComponent<Canvas>();
  }

  // The size and font size are in the canvas's reference units, so on this screen they come out at
  // half as many pixels. The node's name is what FindText later looks for, and the label is
  // returned so that a test can style it before the frame is built.
  Ref<Label> AddLabel(const std::string& name, Vec2 size, const std::string& text, float fontSize,
                      TextOverflow overflow) {
    Ref<Node> node = world_.CreateNode(name, canvas_.get());
    node->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    Ref<Label> label = node->AddComponent<Label>(text, fontSize);
    label->SetOverflow(overflow);
    return label;
  }

  // Where the frame builder put the glyphs of one label.
  Extent DrawnExtent(const UiText& text) {
    // Lays the text out again with the frame builder's own atlas, so the glyphs have the metrics
    // that its measurer used for the lines.
    std::vector<PlacedGlyph> glyphs;
    layout_.Layout(text, frame_.atlas(), glyphs);
    return ExtentOf(glyphs);
  }

  World world_;
  Ref<Node> canvas_;
  FrameBuilder frame_{std::make_unique<TtfFontRasteriser>()};
  TextLayout layout_;
};

TEST_F(FrameBuilderLabels, AWrappingLabelIsLaidOutWithTheFontsAndStaysInsideItsBox) {
  // 960 units are 480 pixels, which centred on a 540-pixel screen leaves 30 at each side. The font
  // of 52 units is drawn at 26 pixels.
  AddLabel("reason", {960, 300}, kReason, 52, TextOverflow::Wrap);
  frame_.Build(world_, kScreen);
  const UiText* text = frame_.uiList().FindText("reason");
  ASSERT_TRUE(text);
  ASSERT_GE(text->lines.size(), 3u);
  for (const std::string& line : text->lines)
    EXPECT_LE(frame_.textMeasurer().LineWidth(line, text->fontSize, false), text->box.width) << line;
  const Extent e = DrawnExtent(*text);
  EXPECT_GE(e.left, text->box.x - 3);
  EXPECT_LE(e.right, text->box.x + text->box.width + 3);
  EXPECT_GE(e.left, 0);
  EXPECT_LE(e.right, kScreen.x);
}

TEST_F(FrameBuilderLabels, AShrinkingLabelIsDrawnOnOneLineWithinItsWidth) {
  // The box is 500 units, or 250 pixels, far too narrow for 27 bold characters at 48 pixels, so
  // the size has to drop. Bold is set before Build because it widens the text that has to fit.
  AddLabel("title", {500, 160}, "This level cannot be played", 96, TextOverflow::ShrinkToFit)->SetBold(true);
  frame_.Build(world_, kScreen);
  const UiText* text = frame_.uiList().FindText("title");
  ASSERT_TRUE(text);
  // Shrinking fills in lines as wrapping does, but with the whole text as a single entry.
  EXPECT_EQ(text->lines, std::vector<std::string>{"This level cannot be played"});
  EXPECT_LT(text->fontSize, 48) << "96 units are 48 pixels on this screen";
  EXPECT_LE(frame_.textMeasurer().LineWidth(text->lines[0], text->fontSize, true), text->box.width);
  const Extent e = DrawnExtent(*text);
  EXPECT_GE(e.left, text->box.x - 3);
  EXPECT_LE(e.right, text->box.x + text->box.width + 3);
}

}  // namespace
}  // namespace engine
