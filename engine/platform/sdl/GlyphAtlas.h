#pragma once
// Glyphs rasterised by SDL2_ttf into one RGBA atlas image (white, with the glyph's coverage as
// alpha), so that every label of a frame draws from one texture. Fonts are opened per pixel size
// and weight on first use and glyphs are rasterised on first use.
//
// Supports: a regular and a bold font file (bold falls back to the regular font drawn bold),
// fallback to the DejaVu fonts installed by the setup script when the given file cannot be
// opened (one warning naming the file), and, when no font can be opened at all, magenta boxes in
// place of glyphs (one more warning) so that missing text is visible instead of silently absent.
// Sizes are clamped to kMinPixelSize..kMaxPixelSize. When the atlas is full, glyphs that do not fit
// are skipped with one warning and full() turns true; the renderer then calls Reset before the
// next frame. Does not: colour emoji, right-to-left shaping, or ligatures (one glyph per code point).
//
// It needs SDL2_ttf, not a display; TTF_Init is called on first use.

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace engine {

struct Glyph {
  int atlasX = 0, atlasY = 0;  // top-left corner of the bitmap in the atlas, pixels
  int width = 0, height = 0;   // the bitmap; its top row is the line's ascent line
  int bearingX = 0;            // from the pen position to the bitmap's left edge
  int advance = 0;             // pen movement after the glyph
};

struct FontMetrics {
  int ascent = 0;    // pixels above the baseline
  int height = 0;    // ascent plus descent
  int lineSkip = 0;  // distance between baselines
};

class GlyphAtlas {
 public:
  static constexpr int kDefaultSize = 2048;
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;
  static const char* const kDefaultRegularFont;
  static const char* const kDefaultBoldFont;

  // Empty paths use the DejaVu fonts.
  explicit GlyphAtlas(std::filesystem::path regularFont = {}, std::filesystem::path boldFont = {},
                      int atlasSize = kDefaultSize);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  static int ClampPixelSize(float pixelSize);
  FontMetrics Metrics(int pixelSize, bool bold);
  // The glyph, rasterised on first use; null when it does not fit into a full atlas.
  const Glyph* Find(int pixelSize, bool bold, char32_t codePoint);
  // Extra pen movement between two glyphs of the same font.
  int Kerning(int pixelSize, bool bold, char32_t previous, char32_t next);

  // Whether any font file could be opened.
  bool hasFont();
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
  _TTF_Font* FontFor(int pixelSize, bool bold);
  _TTF_Font* OpenFont(int pixelSize, bool bold);
  bool Place(int width, int height, int& x, int& y);
  Glyph Rasterise(_TTF_Font* font, int pixelSize, char32_t codePoint);
  Glyph PlaceholderBox(int pixelSize);
  void MarkDirty(int y, int height);

  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  bool fontsResolved_ = false;
  bool boldFileUsable_ = false;
  bool warnedNoFont_ = false;
  bool warnedFull_ = false;
  std::unordered_map<int, _TTF_Font*> fonts_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;

  int size_;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool full_ = false;
  int dirtyTop_ = -1, dirtyBottom_ = -1;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
