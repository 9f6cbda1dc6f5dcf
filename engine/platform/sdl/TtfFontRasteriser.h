#pragma once
// The desktop backend's fonts: SDL2_ttf opens TrueType files per pixel size and face and draws
// single glyphs for the glyph atlas.
//
// Supports: a regular and a bold font file (bold falls back to the regular font drawn bold),
// fallback to the DejaVu fonts installed by the setup script when the given file cannot be
// opened (one warning naming the file), and, when no font can be opened at all, one more warning
// (the atlas then draws magenta boxes). Code points a font lacks are drawn as U+FFFD.
//
// It needs SDL2_ttf, not a display; TTF_Init is called on first use.

#include <filesystem>
#include <unordered_map>

#include "engine/render/gl/FontRasteriser.h"

struct _TTF_Font;

namespace engine {

class TtfFontRasteriser final : public FontRasteriser {
 public:
  static const char* const kDefaultRegularFont;
  static const char* const kDefaultBoldFont;

  // Empty paths use the DejaVu fonts.
  explicit TtfFontRasteriser(std::filesystem::path regularFont = {}, std::filesystem::path boldFont = {});
  ~TtfFontRasteriser() override;
  TtfFontRasteriser(const TtfFontRasteriser&) = delete;
  TtfFontRasteriser& operator=(const TtfFontRasteriser&) = delete;

  bool hasFont() override;
  bool Metrics(int pixelSize, bool bold, FontMetrics& out) override;
  int Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) override;
  bool Rasterise(int pixelSize, bool bold, char32_t codePoint, GlyphBitmap& out) override;

 private:
  _TTF_Font* FontFor(int pixelSize, bool bold);
  _TTF_Font* OpenFont(int pixelSize, bool bold);

  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  bool fontsResolved_ = false;
  bool boldFileUsable_ = false;
  bool warnedNoFont_ = false;
  std::unordered_map<int, _TTF_Font*> fonts_;
};

}  // namespace engine
