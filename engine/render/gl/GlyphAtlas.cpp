/*
 * Draws glyphs on demand into one square RGBA image and remembers where each one sits. Find looks
 * in the cache, else has the font rasterise into the shared bitmap_, and packs that or a
 * placeholder box through Place. Changed rows gather in a dirty range until TakeDirtyRows hands
 * them to the uploader. When space runs out, full_ is set, and Reset empties the image and starts
 * a new generation.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // empty pixels around each glyph so that linear filtering never bleeds

// The code point fills the low 32 bits, bold is bit 32 and the size starts at bit 33, so no two
// combinations share a key. Bold 'A' (65) at size 16 is 16 * 2^33 + 2^32 + 65 = 141733920833.
std::uint64_t GlyphKey(int pixelSize, bool bold, char32_t codePoint) {
  return (static_cast<std::uint64_t>(pixelSize) << 33) | (static_cast<std::uint64_t>(bold) << 32) | codePoint;
}

// A rasteriser without fonts, for an atlas given none: every glyph becomes a placeholder box.
class NoFonts final : public FontRasteriser {
 public:
  bool hasFont() override { return false; }
  bool Metrics(int, bool, FontMetrics&) override { return false; }
  int Kerning(int, bool, char32_t, char32_t) override { return 0; }
  bool Rasterise(int, bool, char32_t, GlyphBitmap&) override { return false; }
};

}  // namespace

GlyphAtlas::GlyphAtlas(std::unique_ptr<FontRasteriser> fonts, int atlasSize)
    : fonts_(fonts ? std::move(fonts) : std::make_unique<NoFonts>()),
      size_(std::clamp(atlasSize, 64, 8192)),
      pixels_(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4, 0) {}

GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::ClampPixelSize(float pixelSize) {
  // Rounding NaN or infinity to an integer has no defined result, so these are caught first.
  if (!std::isfinite(pixelSize)) return kMinPixelSize;
  return std::clamp(static_cast<int>(std::lround(pixelSize)), kMinPixelSize, kMaxPixelSize);
}

// Without font metrics, integer arithmetic makes them up: size 20 gives 16, 20 and 24.
FontMetrics GlyphAtlas::Metrics(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (FontMetrics metrics; fonts_->Metrics(pixelSize, bold, metrics)) return metrics;
  // The placeholder boxes: as tall as the size, a little space between lines.
  return {pixelSize * 4 / 5, pixelSize, pixelSize + pixelSize / 5};
}

int GlyphAtlas::Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) {
  return fonts_->Kerning(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold, previous, next);
}

const Glyph* GlyphAtlas::Find(int pixelSize, bool bold, char32_t codePoint) {
  // Clamped before the key is made, so that sizes beyond a limit share the limit's entry.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(pixelSize, bold, codePoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const bool drawn = fonts_->Rasterise(pixelSize, bold, codePoint, bitmap_);
  Glyph glyph = drawn ? PackBitmap(pixelSize) : PlaceholderBox(pixelSize);
  // Not stored in the cache, so a later call tries again, for example after Reset. A glyph with
  // nothing to draw has no negative width and is cached as usual.
  if (glyph.width < 0) return nullptr;  // did not fit
  return &glyphs_.emplace(key, glyph).first->second;
}

Glyph GlyphAtlas::PackBitmap(int pixelSize) {
  Glyph glyph;
  glyph.advance = bitmap_.advance;
  glyph.bearingX = bitmap_.bearingX;
  if (bitmap_.coverage.empty()) return glyph;  // nothing to draw
  int x = 0, y = 0;
  if (!Place(bitmap_.width, bitmap_.height, x, y)) {
    if (!warnedFull_) {
      // One warning until Reset, however many glyphs fail to fit.
      warnedFull_ = true;
      Log::Warning("GlyphAtlas: the glyph atlas (" + std::to_string(size_) + " px square) is full; some text at " +
                   std::to_string(pixelSize) + " px is missing this frame and the atlas is rebuilt next frame");
    }
    glyph.width = -1;
    return glyph;
  }
  for (int row = 0; row < bitmap_.height; ++row) {
    const std::uint8_t* source = &bitmap_.coverage[static_cast<size_t>(row) * static_cast<size_t>(bitmap_.width)];
    for (int column = 0; column < bitmap_.width; ++column) {
      // Four bytes a pixel: x 3, y 2 in an atlas 512 wide is byte (2 * 512 + 3) * 4 = 4108. The
      // colour is plain white and the coverage goes into alpha.
      std::uint8_t* out = &pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(size_) + static_cast<size_t>(x + column)) * 4];
      out[0] = out[1] = out[2] = 255;
      out[3] = source[column];
    }
  }
  glyph.atlasX = x;
  glyph.atlasY = y;
  glyph.width = bitmap_.width;
  glyph.height = bitmap_.height;
  MarkDirty(y, glyph.height);
  return glyph;
}

// Size 20 gives an advance of 12 and a box 10 wide and 16 high, with a bearing of (12 - 10) / 2 =
// 1 to centre it. The minimum of 1 keeps tiny sizes visible.
Glyph GlyphAtlas::PlaceholderBox(int pixelSize) {
  Glyph glyph;
  glyph.advance = pixelSize * 3 / 5;
  const int width = std::max(1, pixelSize / 2), height = std::max(1, pixelSize * 4 / 5);
  int x = 0, y = 0;
  if (!Place(width, height, x, y)) {
    glyph.width = -1;
    return glyph;
  }
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      std::uint8_t* out = &pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(size_) + static_cast<size_t>(x + column)) * 4];
      out[0] = 255;
      out[1] = 0;
      out[2] = 255;
      out[3] = 255;
    }
  glyph.atlasX = x;
  glyph.atlasY = y;
  glyph.width = width;
  glyph.height = height;
  glyph.bearingX = (glyph.advance - width) / 2;
  MarkDirty(y, height);
  return glyph;
}

// Fills shelves from left to right. In a 64 pixel atlas just reset, glyphs of 20x10 land at x 1,
// 22 and 43 (43 + 20 + 1 just fits); the fourth starts a shelf at y = 1 + 10 + 1 = 12. On failure
// x and y are left alone.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + 2 * kPadding > size_ || height + 2 * kPadding > size_) {
    full_ = true;
    return false;
  }
  if (shelfX_ + width + kPadding > size_) {  // next shelf
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = kPadding;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPadding > size_) {
    full_ = true;
    return false;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  // The tallest glyph of the shelf decides where the next shelf starts.
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

// Keeps one range, bottom exclusive, with -1 for none. Rows 1 to 10 and then 12 to 19 merge into 1
// to 19, including the unchanged row 11.
void GlyphAtlas::MarkDirty(int y, int height) {
  if (height <= 0) return;
  dirtyTop_ = dirtyTop_ < 0 ? y : std::min(dirtyTop_, y);
  dirtyBottom_ = std::max(dirtyBottom_, y + height);
}

// Hands the range over and forgets it, so the caller must upload it or those rows stay outdated on
// the GPU.
bool GlyphAtlas::TakeDirtyRows(int& firstRow, int& rowCount) {
  if (dirtyTop_ < 0) return false;
  firstRow = dirtyTop_;
  rowCount = dirtyBottom_ - dirtyTop_;
  dirtyTop_ = dirtyBottom_ = -1;
  return true;
}

// Glyph pointers from Find and atlas positions already batched are invalid afterwards, so this
// must not run between laying text out and drawing it. The new generation makes
// GlRenderer::UpdateAtlas upload the whole image.
void GlyphAtlas::Reset() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  shelfX_ = shelfY_ = kPadding;
  shelfHeight_ = 0;
  full_ = false;
  warnedFull_ = false;
  dirtyTop_ = 0;
  dirtyBottom_ = size_;
  ++generation_;
}

}  // namespace engine
