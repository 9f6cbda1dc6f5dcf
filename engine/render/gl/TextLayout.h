#pragma once
// Places the glyphs of a UI text run inside its box: UTF-8 decoded into code points, lines split
// at '\n', kerning between neighbours, each line aligned left, centred or right, the block of
// lines aligned to the top, middle or bottom of the box. Pen positions are whole pixels so that
// glyphs stay sharp.
//
// Supports: every UiText field (text or its laid-out lines, box, font size, colour, alignment,
// bold). Invalid UTF-8 bytes become U+FFFD. Does not: wrap long lines itself (a label that wraps
// or shrinks to fit hands over lines that fit, measured with GlyphAtlasTextMeasurer, which uses
// LineWidth below; other lines overflow the box), or clip to the box.

#include <span>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class GlyphAtlas;

struct PlacedGlyph {
  ScreenRect rect;  // screen pixels, origin bottom-left
  SpriteUv uv;      // in the atlas
};

class TextLayout {
 public:
  // Appends the text's glyphs to `out`; returns the width of the widest line in pixels.
  float Layout(const UiText& text, GlyphAtlas& atlas, std::vector<PlacedGlyph>& out);

  // Decodes UTF-8; malformed sequences become U+FFFD.
  static void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);
  // The pen advance over a line of code points: glyph advances plus kerning.
  static int LineWidth(std::span<const char32_t> line, int pixelSize, bool bold, GlyphAtlas& atlas);

 private:
  std::string joinedLines_;
  std::vector<char32_t> codePoints_;
  std::vector<size_t> lineStarts_;
};

}  // namespace engine
