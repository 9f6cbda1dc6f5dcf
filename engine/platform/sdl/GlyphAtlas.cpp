/*
 * Turns code points into rectangles of one shared RGBA image, on demand. Find is the centre: it
 * answers from a cache, or else takes a font from FontFor and lets Rasterise, or PlaceholderBox
 * when there is no font, claim space through Place and paint it. Each painted glyph widens a band
 * of dirty rows, which TakeDirtyRows hands over for upload and then clears. Space is never given
 * back glyph by glyph; Reset empties the whole image at once. Font paths are settled lazily by
 * hasFont, on the first request that needs a font.
 */
#include "engine/platform/sdl/GlyphAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // empty pixels around each glyph so that linear filtering never bleeds

// Packs the three parts into separate bits: the code point in bits 0 to 31, bold in bit 32 and the
// size from bit 33 up. No two combinations share a key, since a char32_t cannot reach bit 32.
std::uint64_t GlyphKey(int pixelSize, bool bold, char32_t codePoint) {
  return (static_cast<std::uint64_t>(pixelSize) << 33) | (static_cast<std::uint64_t>(bold) << 32) | codePoint;
}

// Size 16 gives 32 for regular and 33 for bold, so the weights of one size never meet the keys of
// the next.
int FontKey(int pixelSize, bool bold) { return pixelSize * 2 + (bold ? 1 : 0); }

bool EnsureTtf() {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() == 0) return true;
  Log::Error(std::string("GlyphAtlas: SDL2_ttf could not start (").append(TTF_GetError()).append("); text is drawn as boxes"));
  return false;
}

// Whether SDL2_ttf can open the file as a font.
bool CanOpen(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return false;
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), 16);
  if (!font) return false;
  TTF_CloseFont(font);
  return true;
}

}  // namespace

const char* const GlyphAtlas::kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const GlyphAtlas::kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// size_ is declared before pixels_, so the buffer is sized from the clamped value. The default
// 2048 takes 2048 * 2048 * 4 = 16,777,216 bytes.
GlyphAtlas::GlyphAtlas(std::filesystem::path regularFont, std::filesystem::path boldFont, int atlasSize)
    : regularPath_(std::move(regularFont)),
      boldPath_(std::move(boldFont)),
      size_(std::clamp(atlasSize, 64, 8192)),
      pixels_(static_cast<size_t>(size_) * static_cast<size_t>(size_) * 4, 0) {}

GlyphAtlas::~GlyphAtlas() {
  // Once SDL2_ttf has been shut down its fonts may no longer be closed, so the handles are simply
  // dropped.
  if (TTF_WasInit() <= 0) return;
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

int GlyphAtlas::ClampPixelSize(float pixelSize) {
  // NaN and infinities have no usable lround result, so they are caught first; even positive
  // infinity gives the minimum size.
  if (!std::isfinite(pixelSize)) return kMinPixelSize;
  return std::clamp(static_cast<int>(std::lround(pixelSize)), kMinPixelSize, kMaxPixelSize);
}

// The work is done on the first call only, and later calls just report whether a regular path is
// left. An empty regularPath_ is the lasting mark for "no font", which sends Find and Metrics to
// the placeholder boxes.
bool GlyphAtlas::hasFont() {
  if (!fontsResolved_) {
    fontsResolved_ = true;
    if (!EnsureTtf()) {
      regularPath_.clear();
    } else {
      // Remembered before the path can be cleared below, because the choice of bold font depends
      // on what the caller asked for and not on what could be opened.
      const bool custom = !regularPath_.empty();
      if (custom && !CanOpen(regularPath_)) {
        Log::Warning("GlyphAtlas: cannot open the font '" + regularPath_.string() + "'; using " + kDefaultRegularFont +
                     " instead (check the path, or install fonts-dejavu-core)");
        regularPath_.clear();
      }
      if (regularPath_.empty()) regularPath_ = CanOpen(kDefaultRegularFont) ? kDefaultRegularFont : "";
      // A custom regular font without a bold file does not get the default bold one, which could
      // be another typeface; its bold is synthesised from the regular file in OpenFont.
      if (boldPath_.empty() && !custom) boldPath_ = kDefaultBoldFont;
      boldFileUsable_ = CanOpen(boldPath_);
    }
    if (regularPath_.empty() && !warnedNoFont_) {
      warnedNoFont_ = true;
      Log::Warning(std::string("GlyphAtlas: no font could be opened (not even ") + kDefaultRegularFont +
                   "); text is drawn as magenta boxes. Install fonts-dejavu-core (scripts/setup.sh)");
    }
  }
  return !regularPath_.empty();
}

_TTF_Font* GlyphAtlas::OpenFont(int pixelSize, bool bold) {
  const bool useBoldFile = bold && boldFileUsable_;
  const std::filesystem::path& path = useBoldFile ? boldPath_ : regularPath_;
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), pixelSize);
  if (!font) {
    Log::Warning("GlyphAtlas: cannot open '" + path.string() + "' at " + std::to_string(pixelSize) +
                 " px (" + TTF_GetError() + "); that text is drawn as boxes");
    return nullptr;
  }
  // Only the regular file needs the artificial weight; a real bold file would be thickened twice.
  if (bold && !useBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

// Gives null both when no font exists and when this size failed to open, so callers need a single
// check. The fonts stay owned by fonts_ until the destructor.
_TTF_Font* GlyphAtlas::FontFor(int pixelSize, bool bold) {
  if (!hasFont()) return nullptr;
  const int key = FontKey(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = OpenFont(pixelSize, bold);
  fonts_.emplace(key, font);  // a failure is remembered too, so it is reported once
  return font;
}

// Without a font the figures match PlaceholderBox: at 20 px the ascent is 16, the height 20 and
// the line skip 24.
FontMetrics GlyphAtlas::Metrics(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (TTF_Font* font = FontFor(pixelSize, bold))
    return {TTF_FontAscent(font), TTF_FontHeight(font), TTF_FontLineSkip(font)};
  // The placeholder boxes: as tall as the size, a little space between lines.
  return {pixelSize * 4 / 5, pixelSize, pixelSize + pixelSize / 5};
}

int GlyphAtlas::Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) {
  TTF_Font* font = FontFor(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold);
  // A previous of 0 stands for no preceding glyph, as at the start of a line.
  if (!font || previous == 0) return 0;
  return TTF_GetFontKerningSizeGlyphs32(font, previous, next);
}

// The returned pointer survives later insertions, because an unordered_map does not move its
// elements when it grows, but Reset invalidates it. A glyph that did not fit is not cached, so it
// is tried again on the next call.
const Glyph* GlyphAtlas::Find(int pixelSize, bool bold, char32_t codePoint) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(pixelSize, bold, codePoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  TTF_Font* font = FontFor(pixelSize, bold);
  Glyph glyph = font ? Rasterise(font, pixelSize, codePoint) : PlaceholderBox(pixelSize);
  // Only a negative width means failure. A width of 0 is a valid glyph, such as a space, which is
  // cached and still moves the pen.
  if (glyph.width < 0) return nullptr;  // did not fit
  return &glyphs_.emplace(key, glyph).first->second;
}

Glyph GlyphAtlas::Rasterise(_TTF_Font* font, int pixelSize, char32_t codePoint) {
  Glyph glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
    // A code point the font lacks: draw the replacement character instead.
    codePoint = 0xFFFD;
    TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance);
  }
  glyph.advance = advance;
  // Negative when the glyph reaches left of the pen, otherwise 0; a positive minX is not added to
  // the offset.
  glyph.bearingX = std::min(0, minX);
  if (codePoint == U' ' || codePoint == U'\t' || maxX <= minX) return glyph;  // nothing to draw

  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  if (!surface) return glyph;
  int x = 0, y = 0;
  if (!Place(surface->w, surface->h, x, y)) {
    SDL_FreeSurface(surface);
    if (!warnedFull_) {
      warnedFull_ = true;
      Log::Warning("GlyphAtlas: the glyph atlas (" + std::to_string(size_) + " px square) is full; some text at " +
                   std::to_string(pixelSize) + " px is missing this frame and the atlas is rebuilt next frame");
    }
    glyph.width = -1;
    return glyph;
  }
  SDL_LockSurface(surface);
  for (int row = 0; row < surface->h; ++row) {
    // Rows are stepped by pitch, since a surface may pad its rows beyond width * 4 bytes.
    const auto* source = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch;
    for (int column = 0; column < surface->w; ++column) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, source + column * 4, 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
      std::uint8_t* out = &pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(size_) + static_cast<size_t>(x + column)) * 4];
      // The colour is white even where alpha is 0, so filtering at a glyph's edge blends coverage
      // only and brings in no dark fringe.
      out[0] = out[1] = out[2] = 255;
      out[3] = a;
    }
  }
  SDL_UnlockSurface(surface);
  glyph.atlasX = x;
  glyph.atlasY = y;
  glyph.width = surface->w;
  glyph.height = surface->h;
  SDL_FreeSurface(surface);
  MarkDirty(y, glyph.height);
  return glyph;
}

// At 20 px the box is 10 wide and 16 high, the advance is 12 and the bearing (12 - 10) / 2 = 1,
// which centres the box in its advance. The max calls keep both sides at one pixel or more.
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

// Packs rectangles left to right on shelves, which are stacked downwards. In a 64 px atlas, three
// boxes of 30 by 20 land at (1, 1), (32, 1) and, as 63 + 30 + 1 exceeds 64, at (1, 22) on a new
// shelf. x and y are written only on success.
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
  // Tested for every box and not just for a new shelf, because a box taller than its neighbours
  // can overrun the bottom on a shelf already begun.
  if (shelfY_ + height + kPadding > size_) {
    full_ = true;
    return false;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

// Keeps one band that covers all changes, with -1 for none and an exclusive bottom. Changes in
// rows 1 to 20 and 40 to 50 are therefore uploaded as 1 to 50.
void GlyphAtlas::MarkDirty(int y, int height) {
  if (height <= 0) return;
  dirtyTop_ = dirtyTop_ < 0 ? y : std::min(dirtyTop_, y);
  dirtyBottom_ = std::max(dirtyBottom_, y + height);
}

bool GlyphAtlas::TakeDirtyRows(int& firstRow, int& rowCount) {
  if (dirtyTop_ < 0) return false;
  firstRow = dirtyTop_;
  rowCount = dirtyBottom_ - dirtyTop_;
  dirtyTop_ = dirtyBottom_ = -1;
  return true;
}

void GlyphAtlas::Reset() {
  glyphs_.clear();
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  shelfX_ = shelfY_ = kPadding;
  shelfHeight_ = 0;
  full_ = false;
  warnedFull_ = false;
  // The whole image counts as changed, so the next upload also wipes the old glyphs from the
  // texture.
  dirtyTop_ = 0;
  dirtyBottom_ = size_;
  ++generation_;
}

}  // namespace engine
