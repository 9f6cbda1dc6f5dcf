#pragma once
// Glyphs packed into one RGBA atlas image (white, with the glyph's coverage as alpha), so that
// every label of a frame draws from one texture. The glyphs come from a FontRasteriser (SDL2_ttf
// on the desktop backend), each drawn on first use.
//
// Supports: a regular and a bold face, and magenta boxes in place of glyphs when the rasteriser has
// no font for them, so that missing text is visible instead of silently absent. Sizes are clamped
// to kMinPixelSize..kMaxPixelSize. When the atlas is full, glyphs that do not fit are skipped with
// one warning and full() turns true; the renderer then calls Reset before the next frame. Does not:
// colour emoji, right-to-left shaping, or ligatures (one glyph per code point).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/FontRasteriser.h"

namespace engine {

struct Glyph {
  int atlasX = 0, atlasY = 0;  // top-left corner of the bitmap in the atlas, pixels
  int width = 0, height = 0;   // the bitmap; its top row is the line's ascent line
  int bearingX = 0;            // from the pen position to the bitmap's left edge
  int advance = 0;             // pen movement after the glyph
};

class GlyphAtlas {
 public:
  static constexpr int kDefaultSize = 2048;
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;

  // Null fonts: every glyph is a placeholder box.
  explicit GlyphAtlas(std::unique_ptr<FontRasteriser> fonts, int atlasSize = kDefaultSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  static int ClampPixelSize(float pixelSize);
  FontMetrics Metrics(int pixelSize, bool bold);
  // The glyph, rasterised on first use; null when it does not fit into a full atlas.
  const Glyph* Find(int pixelSize, bool bold, char32_t codePoint);
  // Extra pen movement between two glyphs of the same font.
  int Kerning(int pixelSize, bool bold, char32_t previous, char32_t next);

  // Whether the rasteriser could open any font.
  bool hasFont() { return fonts_->hasFont(); }
  bool full() const { return full_; }
  // Forgets every glyph and clears the image (fonts stay open).
  void Reset();

  int size() const { return size_; }
  // size * size * 4 bytes, top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Rows changed since the last call (for the renderer's upload); false when nothing changed.
  bool TakeDirtyRows(int& firstRow, int& rowCount);
  // Bumped by Reset, so that the renderer knows every earlier upload is stale.
  std::uint64_t generation() const { return generation_; }

 private:
  bool Place(int width, int height, int& x, int& y);
  // Packs the rasterised bitmap_; a width of -1 when it does not fit.
  Glyph PackBitmap(int pixelSize);
  Glyph PlaceholderBox(int pixelSize);
  void MarkDirty(int y, int height);

  std::unique_ptr<FontRasteriser> fonts_;
  GlyphBitmap bitmap_;  // reused for every glyph drawn
  bool warnedFull_ = false;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;

  int size_;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool full_ = false;
  int dirtyTop_ = -1, dirtyBottom_ = -1;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
