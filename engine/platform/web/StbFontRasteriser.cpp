/*
 * Turns TrueType files into line metrics, kerning and single glyph bitmaps. The public methods go
 * through FaceFor, which reads both files on first use and picks the face for the weight asked
 * for. Sizes are not cached: each call derives its scale from the pixel size. Rasterise places the
 * ink in a cell as high as the line from LineMetrics, so glyphs of one face and size share a
 * baseline row.
 */
#include "engine/platform/web/StbFontRasteriser.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {

struct StbFontRasteriser::Face {
  std::vector<std::uint8_t> bytes;  // stb_truetype reads the font in place
  stbtt_fontinfo info{};

  // The pixel size is that of the em square, not of ascent plus descent: at 2048 units per em,
  // size 16 gives a scale of 1/128.
  float Scale(int pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize)); }
  int Glyph(char32_t codePoint) const {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint));
    // Glyph 0 is the font's own missing-glyph shape; it is still the result when the font lacks
    // U+FFFD too.
    return glyph != 0 ? glyph : stbtt_FindGlyphIndex(&info, 0xFFFD);
  }
  // Descent is negative below the baseline, hence the sign change. At scale 1/128, an ascent of
  // 1900 (14.8) rounds up to 15 and a descent of -480 (3.75) to 4, so the line is 19 high; the
  // last value adds the gap.
  FontMetrics LineMetrics(int pixelSize) const {
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const float scale = Scale(pixelSize);
    const int up = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    const int down = static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));
    const int gap = static_cast<int>(std::lround(static_cast<float>(lineGap) * scale));
    return {up, up + down, up + down + gap};
  }
};

StbFontRasteriser::StbFontRasteriser(std::filesystem::path regularFont, std::filesystem::path boldFont)
    : regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {}

StbFontRasteriser::~StbFontRasteriser() = default;

void StbFontRasteriser::LoadFaces() {
  if (loaded_) return;
  // Set before reading, so files that fail are neither read nor warned about again.
  loaded_ = true;
  std::string why;
  regular_ = OpenFace(regularPath_, &why);
  std::string boldWhy;
  bold_ = OpenFace(boldPath_, &boldWhy);
  if (!regular_ && !bold_)
    Log::Warning("StbFontRasteriser: no font can be read (" + why + "; " + boldWhy +
                 "); text is drawn as boxes. Package the DejaVu fonts with the page (scripts/web.sh)");
}

StbFontRasteriser::Face* StbFontRasteriser::FaceFor(bool bold) {
  LoadFaces();
  if (bold && bold_) return bold_.get();
  // A missing regular file is covered by the bold one, so either file alone serves both weights.
  return regular_ ? regular_.get() : bold_.get();
}

bool StbFontRasteriser::hasFont() { return FaceFor(false) != nullptr; }

bool StbFontRasteriser::Metrics(int pixelSize, bool bold, FontMetrics& out) {
  const Face* face = FaceFor(bold);
  if (!face || pixelSize <= 0) return false;
  out = face->LineMetrics(pixelSize);
  return true;
}

int StbFontRasteriser::Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) {
  const Face* face = FaceFor(bold);
  if (!face || previous == 0 || pixelSize <= 0) return 0;
  const int units = stbtt_GetGlyphKernAdvance(&face->info, face->Glyph(previous), face->Glyph(next));
  return static_cast<int>(std::lround(static_cast<float>(units) * face->Scale(pixelSize)));
}

bool StbFontRasteriser::Rasterise(int pixelSize, bool bold, char32_t codePoint, GlyphBitmap& out) {
  const Face* face = FaceFor(bold);
  if (!face || pixelSize <= 0) return false;
  out = GlyphBitmap{};
  const float scale = face->Scale(pixelSize);
  const int glyph = face->Glyph(codePoint);
  int advanceUnits = 0, bearingUnits = 0;
  stbtt_GetGlyphHMetrics(&face->info, glyph, &advanceUnits, &bearingUnits);
  out.advance = static_cast<int>(std::lround(static_cast<float>(advanceUnits) * scale));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  out.bearingX = std::min(0, x0);
  // The advance and bearing are already set, so a blank glyph succeeds with an empty bitmap and
  // still moves the pen.
  if (codePoint == U' ' || codePoint == U'\t' || x1 <= x0 || y1 <= y0) return true;  // nothing to draw

  const FontMetrics line = face->LineMetrics(pixelSize);
  const int glyphWidth = x1 - x0, glyphHeight = y1 - y0;
  std::vector<std::uint8_t> ink(static_cast<size_t>(glyphWidth) * static_cast<size_t>(glyphHeight));
  stbtt_MakeGlyphBitmap(&face->info, ink.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale, glyph);

  // With x0 = -1, x1 = 9 and an advance of 8, bearingX is -1 and the width 10, the ink starting in
  // column 0. With x0 = 2 and x1 = 7, bearingX is 0 and the width 8, the ink starting in column 2.
  out.width = std::max(x1, out.advance) - out.bearingX;
  out.height = line.height;
  out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  for (int row = 0; row < glyphHeight; ++row) {
    const int y = line.ascent + y0 + row;  // y0 is negative above the baseline
    // Ink above or below the line is cut off; without the check it would be written outside the
    // coverage array.
    if (y < 0 || y >= out.height) continue;
    for (int column = 0; column < glyphWidth; ++column) {
      const int x = x0 - out.bearingX + column;
      if (x < 0 || x >= out.width) continue;
      out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
          ink[static_cast<size_t>(row) * static_cast<size_t>(glyphWidth) + static_cast<size_t>(column)];
    }
  }
  return true;
}

std::unique_ptr<StbFontRasteriser::Face> StbFontRasteriser::OpenFace(const std::filesystem::path& file, std::string* why) {
  std::string error;
  auto bytes = Files::ReadAllBytes(file, &error);
  if (!bytes) {
    *why = "'" + file.string() + "': " + error;
    return nullptr;
  }
  auto face = std::make_unique<StbFontRasteriser::Face>();
  // The bytes must be in their final place before stbtt_InitFont, because info keeps a pointer
  // into them.
  face->bytes = std::move(*bytes);
  const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    *why = "'" + file.string() + "' is not a TrueType font";
    return nullptr;
  }
  return face;
}

}  // namespace engine
