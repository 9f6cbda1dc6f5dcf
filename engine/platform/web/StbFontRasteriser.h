#pragma once
// The browser backend's fonts: stb_truetype reads TrueType files (the packaged DejaVu fonts) and
// draws single glyphs for the glyph atlas, laid out as the desktop's fonts are (the bitmap spans
// the line from its ascent line down, and from the pen, or the glyph's left edge when that is
// further left, to the advance or the glyph's right edge).
//
// Supports: a regular and a bold font file (bold falls back to the regular font), code points a
// font lacks drawn as U+FFFD, kerning from the font's kerning table. When no font can be read,
// one warning names the files (the atlas then draws placeholder boxes).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/FontRasteriser.h"

namespace engine {

class StbFontRasteriser final : public FontRasteriser {
 public:
  StbFontRasteriser(std::filesystem::path regularFont, std::filesystem::path boldFont);
  ~StbFontRasteriser() override;
  StbFontRasteriser(const StbFontRasteriser&) = delete;
  StbFontRasteriser& operator=(const StbFontRasteriser&) = delete;

  bool hasFont() override;
  bool Metrics(int pixelSize, bool bold, FontMetrics& out) override;
  int Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) override;
  bool Rasterise(int pixelSize, bool bold, char32_t codePoint, GlyphBitmap& out) override;

 private:
  struct Face;
  static std::unique_ptr<Face> OpenFace(const std::filesystem::path& file, std::string* why);
  Face* FaceFor(bool bold);
  void LoadFaces();

  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  bool loaded_ = false;
  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
};

}  // namespace engine
