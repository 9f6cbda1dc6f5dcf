#pragma once
// Measures text with the glyph atlas's fonts, exactly as TextLayout will place it: the same
// whole-pixel font size, glyph advances and kerning, and the fonts' height and line skip. The
// frame builder hands it to the user interface, so that labels wrap and shrink to what is drawn.

#include <vector>

#include "engine/render/TextMeasurer.h"

namespace engine {

class GlyphAtlas;

class GlyphAtlasTextMeasurer final : public TextMeasurer {
 public:
  explicit GlyphAtlasTextMeasurer(GlyphAtlas& atlas) : atlas_(atlas) {}

  float LineWidth(std::string_view line, float fontSize, bool bold) override;
  float BlockHeight(int lineCount, float fontSize, bool bold) override;

 private:
  GlyphAtlas& atlas_;
  std::vector<char32_t> codePoints_;
};

}  // namespace engine
