#pragma once
// Where the glyph atlas gets its fonts from: a backend's font library opens the fonts and draws
// single glyphs as coverage bitmaps, and the atlas packs them. The SDL backend's is
// TtfFontRasteriser (SDL2_ttf); another backend brings its own.
//
// Supports: a regular and a bold face at whole-pixel sizes (the atlas clamps them), kerning between
// two code points. Sizes and faces that cannot be opened answer false, and the atlas draws
// placeholder boxes for them.

#include <cstdint>
#include <vector>

namespace engine {

struct FontMetrics {
  int ascent = 0;    // pixels above the baseline
  int height = 0;    // ascent plus descent
  int lineSkip = 0;  // distance between baselines
};

// One glyph as the font draws it: its pen metrics and, unless it has no ink (a space), its
// coverage, one byte per pixel, top row first (the top row is the line's ascent line).
struct GlyphBitmap {
  int advance = 0;   // pen movement after the glyph
  int bearingX = 0;  // from the pen position to the bitmap's left edge
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // width * height bytes; empty when there is nothing to draw
};

class FontRasteriser {
 public:
  virtual ~FontRasteriser() = default;

  // Whether any font could be opened at all.
  virtual bool hasFont() = 0;
  // The face's metrics at this size; false when that face cannot be opened.
  virtual bool Metrics(int pixelSize, bool bold, FontMetrics& out) = 0;
  // Extra pen movement between two glyphs of the same face (0 when it cannot be opened).
  virtual int Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) = 0;
  // Draws one glyph into `out` (code points the face lacks come out as U+FFFD); false when that
  // face cannot be opened.
  virtual bool Rasterise(int pixelSize, bool bold, char32_t codePoint, GlyphBitmap& out) = 0;
};

}  // namespace engine
