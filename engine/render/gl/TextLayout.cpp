/*
 * Turns a UI text into atlas rectangles in screen pixels. Layout decodes the text, finds the line
 * starts, places the whole block vertically, then measures each line to align it before walking a
 * pen along it. That walk and LineWidth must add the same kerning and advances, or centred and
 * right-aligned lines shift. The member vectors are scratch space overwritten by each call.
 */
#include "engine/render/gl/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Utf8.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine {

void TextLayout::DecodeUtf8(std::string_view text, std::vector<char32_t>& out) { Utf8::Decode(text, out); }

int TextLayout::LineWidth(std::span<const char32_t> line, int pixelSize, bool bold, GlyphAtlas& atlas) {
  int width = 0;
  char32_t previous = 0;
  for (char32_t codePoint : line) {
    width += atlas.Kerning(pixelSize, bold, previous, codePoint);
    // A glyph the atlas cannot fit adds no advance but still becomes `previous`, just as in
    // Layout.
    if (const Glyph* glyph = atlas.Find(pixelSize, bold, codePoint)) width += glyph->advance;
    previous = codePoint;
  }
  return width;
}

float TextLayout::Layout(const UiText& text, GlyphAtlas& atlas, std::vector<PlacedGlyph>& out) {
  if (text.lines.empty()) {
    DecodeUtf8(text.text, codePoints_);
  } else {
    joinedLines_.clear();
    for (const std::string& line : text.lines) joinedLines_.append(line).push_back('\n');
    // Drops the last separator, which would otherwise count as an extra empty line and shift the
    // block.
    joinedLines_.pop_back();
    DecodeUtf8(joinedLines_, codePoints_);
  }
  if (codePoints_.empty()) return 0;
  const int pixelSize = GlyphAtlas::ClampPixelSize(text.fontSize);
  const FontMetrics metrics = atlas.Metrics(pixelSize, text.bold);

  lineStarts_.clear();
  lineStarts_.push_back(0);
  // For "ab\nc" the starts are 0 and 3; a trailing newline yields a final empty line.
  for (size_t i = 0; i < codePoints_.size(); ++i)
    if (codePoints_[i] == U'\n') lineStarts_.push_back(i + 1);
  const size_t lineCount = lineStarts_.size();

  const float blockHeight = static_cast<float>(metrics.height + metrics.lineSkip * static_cast<int>(lineCount - 1));
  const ScreenRect& box = text.box;
  float top = box.y + box.height;  // TextVerticalAlign::Top
  // With y up, a block 40 high in a box 100 high at y 0 gets its top at 70, leaving 30 on either
  // side.
  if (text.verticalAlign == TextVerticalAlign::Middle) top = box.y + (box.height + blockHeight) / 2;
  if (text.verticalAlign == TextVerticalAlign::Bottom) top = box.y + blockHeight;
  top = std::round(top);

  const float atlasSize = static_cast<float>(atlas.size());
  float widest = 0;
  for (size_t line = 0; line < lineCount; ++line) {
    const size_t begin = lineStarts_[line];
    // Stops before the newline, so it is neither measured nor drawn.
    const size_t end = line + 1 < lineCount ? lineStarts_[line + 1] - 1 : codePoints_.size();
    const int width =
        LineWidth(std::span<const char32_t>(codePoints_).subspan(begin, end - begin), pixelSize, text.bold, atlas);
    widest = std::max(widest, static_cast<float>(width));
    float left = box.x;
    // A line wider than the box overflows evenly: 120 in a box of 100 starts 10 to its left.
    if (text.align == TextAlign::Center) left = box.x + (box.width - static_cast<float>(width)) / 2;
    if (text.align == TextAlign::Right) left = box.x + box.width - static_cast<float>(width);
    int pen = static_cast<int>(std::round(left));
    const float lineTop = top - static_cast<float>(metrics.lineSkip * static_cast<int>(line));
    char32_t previous = 0;
    for (size_t i = begin; i < end; ++i) {
      pen += atlas.Kerning(pixelSize, text.bold, previous, codePoints_[i]);
      previous = codePoints_[i];
      const Glyph* glyph = atlas.Find(pixelSize, text.bold, codePoints_[i]);
      if (!glyph) continue;
      // Glyphs with an empty bitmap place nothing but still move the pen.
      if (glyph->width > 0 && glyph->height > 0) {
        PlacedGlyph placed;
        // The rectangle's y is its lower edge, so the height is subtracted to put the bitmap's top
        // row on lineTop.
        placed.rect = {static_cast<float>(pen + glyph->bearingX), lineTop - static_cast<float>(glyph->height),
                       static_cast<float>(glyph->width), static_cast<float>(glyph->height)};
        placed.uv = {static_cast<float>(glyph->atlasX) / atlasSize,
                     static_cast<float>(glyph->atlasX + glyph->width) / atlasSize,
                     static_cast<float>(glyph->atlasY) / atlasSize,
                     static_cast<float>(glyph->atlasY + glyph->height) / atlasSize};
        out.push_back(placed);
      }
      pen += glyph->advance;
    }
  }
  return widest;
}

}  // namespace engine
