/*
 * Decodes UTF-8, lays out short texts with real fonts and checks where the glyphs land and how the
 * atlas stores them. Layout takes glyphs from the atlas, appends a rectangle for each visible one
 * and returns the text's width. y grows upwards, so lower lines have smaller values. Positions
 * that depend on the shapes of the letters are compared with a few pixels of tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/sdl/TtfFontRasteriser.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/TextLayout.h"

using namespace engine;

namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesCodePointsAndReplacesMalformedBytes) {
  std::vector<char32_t> out;
  TextLayout::DecodeUtf8(GetParam().bytes, out);
  EXPECT_EQ(out, GetParam().expected);
}

// E2 82 lacks its third byte, so the two bytes are replaced one by one, and ED A0 80, which would
// be a surrogate, gives three replacements.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decoding,
    testing::Values(Utf8Case{"ascii", "Ab", {U'A', U'b'}},
                    Utf8Case{"two_and_three_bytes", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
                    Utf8Case{"four_bytes", "\xF0\x9F\x8E\xB5", {0x1F3B5}},
                    Utf8Case{"truncated", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}},
                    Utf8Case{"stray_continuation", "\x80z", {0xFFFD, U'z'}},
                    Utf8Case{"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}),
    [](const testing::TestParamInfo<Utf8Case>& param) { return param.param.name; });

// The box spans 100 to 500 across and 100 to 300 up, so its centre is (300, 200). The alignment
// tests compare against these numbers.
UiText Text(std::string s, TextAlign align, TextVerticalAlign vertical = TextVerticalAlign::Middle) {
  UiText text;
  text.text = std::move(s);
  text.box = {100, 100, 400, 200};
  text.fontSize = 32;
  text.align = align;
  text.verticalAlign = vertical;
  return text;
}

// An empty list gives 1e9, so a layout that placed nothing fails the comparison with the box's
// edge.
float LeftOf(const std::vector<PlacedGlyph>& glyphs) {
  float left = 1e9f;
  for (auto& g : glyphs) left = std::min(left, g.rect.x);
  return left;
}

float RightOf(const std::vector<PlacedGlyph>& glyphs) {
  float right = -1e9f;
  for (auto& g : glyphs) right = std::max(right, g.rect.x + g.rect.width);
  return right;
}

class TextLayoutInBox : public testing::Test {
 protected:
  GlyphAtlas atlas_{std::make_unique<TtfFontRasteriser>()};
  TextLayout layout_;
};

TEST_F(TextLayoutInBox, AlignsEachLineLeftCentredOrRight) {
  std::vector<PlacedGlyph> left, centre, right;
  const float width = layout_.Layout(Text("Pivot", TextAlign::Left), atlas_, left);
  layout_.Layout(Text("Pivot", TextAlign::Center), atlas_, centre);
  layout_.Layout(Text("Pivot", TextAlign::Right), atlas_, right);
  ASSERT_EQ(left.size(), 5u);
  EXPECT_GT(width, 40);
  EXPECT_LT(width, 150);
  EXPECT_NEAR(LeftOf(left), 100, 3);
  EXPECT_NEAR(RightOf(right), 500, 3);
  EXPECT_NEAR((LeftOf(centre) + RightOf(centre)) / 2, 300, 3);
}

TEST_F(TextLayoutInBox, StacksLinesDownFromTheTopAndCentresTheBlock) {
  std::vector<PlacedGlyph> top, middle;
  layout_.Layout(Text("A\nB", TextAlign::Left, TextVerticalAlign::Top), atlas_, top);
  layout_.Layout(Text("A\nB", TextAlign::Left, TextVerticalAlign::Middle), atlas_, middle);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].rect.y + top[0].rect.height, 300) << "the first line hangs from the box's top";
  EXPECT_LT(top[1].rect.y, top[0].rect.y) << "the second line is below the first";
  // The block reaches from the top of A on the first line to the bottom of B on the second, and
  // its middle should be the box's centre at y = 200.
  const float blockTop = middle[0].rect.y + middle[0].rect.height, blockBottom = middle[1].rect.y;
  EXPECT_NEAR((blockTop + blockBottom) / 2, 200, 4);
}

TEST_F(TextLayoutInBox, SpacesAdvanceWithoutAGlyphQuad) {
  std::vector<PlacedGlyph> glyphs;
  layout_.Layout(Text("a b", TextAlign::Left), atlas_, glyphs);
  // The space still moves b along but has nothing to draw, so three characters give two glyphs.
  EXPECT_EQ(glyphs.size(), 2u);
}

TEST_F(TextLayoutInBox, GlyphsAreRasterisedOnceIntoTheAtlas) {
  std::vector<PlacedGlyph> glyphs;
  layout_.Layout(Text("oo", TextAlign::Left), atlas_, glyphs);
  ASSERT_EQ(glyphs.size(), 2u);
  // Equal texture coordinates show that the second o reuses the place in the atlas that the first
  // one filled.
  EXPECT_EQ(glyphs[0].uv, glyphs[1].uv);
  // The atlas holds the glyph's coverage as alpha.
  const int x = static_cast<int>(glyphs[0].uv.uLeft * atlas_.size()), y = static_cast<int>(glyphs[0].uv.vTop * atlas_.size());
  const int w = static_cast<int>(glyphs[0].rect.width), h = static_cast<int>(glyphs[0].rect.height);
  // Counts pixels more than half covered. With four bytes a pixel, offset 3 is the alpha.
  int covered = 0;
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column)
      covered += atlas_.pixels()[(static_cast<size_t>(row) * atlas_.size() + column) * 4 + 3] > 128;
  EXPECT_GT(covered, 20);
}

TEST(GlyphAtlasFonts, AFullAtlasSkipsGlyphsWithOneWarningAndResetEmptiesIt) {
  LogCapture log;
  // 64 x 64 pixels cannot hold 26 capitals at size 40, so some calls to Find return null.
  GlyphAtlas atlas(std::make_unique<TtfFontRasteriser>(), 64);
  int placed = 0;
  for (char32_t c = U'A'; c <= U'Z'; ++c) placed += atlas.Find(40, false, c) != nullptr;
  EXPECT_LT(placed, 26);
  EXPECT_TRUE(atlas.full());
  // Several letters may fail to fit, yet the warning comes once and is not repeated for each of
  // them.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  atlas.Reset();
  EXPECT_FALSE(atlas.full());
  // Reset emptied the atlas, so this A has to be rasterised anew, and there is room for it again.
  EXPECT_NE(atlas.Find(40, false, U'A'), nullptr);
}

}  // namespace
