/*
 * Turns code points into alpha coverage bitmaps and font measurements with SDL2_ttf. Metrics,
 * Kerning and Rasterise all go through FontFor, which settles the font files on first use and then
 * keeps one open font per size and weight. A missing font is no fatal error: the calls return
 * false, or 0 for kerning, and the caller has to cope. The open fonts belong to this object and
 * are closed by its destructor.
 */
#include "engine/platform/sdl/TtfFontRasteriser.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives each size and weight its own number: size 24 is 48 regular and 49 bold.
int FontKey(int pixelSize, bool bold) { return pixelSize * 2 + (bold ? 1 : 0); }

// Starts the library only when nobody has yet, so asking again does not raise its start count.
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
  // The error_code overload reports an unreadable path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ignored)) return false;
  // The size matters only for this trial opening; the font is closed again at once.
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), 16);
  if (!font) return false;
  TTF_CloseFont(font);
  return true;
}

}  // namespace

const char* const TtfFontRasteriser::kDefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const TtfFontRasteriser::kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TtfFontRasteriser::TtfFontRasteriser(std::filesystem::path regularFont, std::filesystem::path boldFont)
    : regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {}

TtfFontRasteriser::~TtfFontRasteriser() {
  // Once SDL2_ttf has been shut down, its fonts can no longer be closed, so they are left alone.
  if (TTF_WasInit() <= 0) return;
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

// Decides on the files in the first call only; later calls just look at regularPath_, where empty
// means that no font is usable. Changing a path after that call would have no effect on this
// choice.
bool TtfFontRasteriser::hasFont() {
  if (!fontsResolved_) {
    fontsResolved_ = true;
    if (!EnsureTtf()) {
      regularPath_.clear();
    } else {
      // Taken before the path may be cleared below. A caller's own regular font is not paired with
      // the DejaVu bold file, so its bold is synthesised in OpenFont.
      const bool custom = !regularPath_.empty();
      if (custom && !CanOpen(regularPath_)) {
        Log::Warning("GlyphAtlas: cannot open the font '" + regularPath_.string() + "'; using " + kDefaultRegularFont +
                     " instead (check the path, or install fonts-dejavu-core)");
        regularPath_.clear();
      }
      if (regularPath_.empty()) regularPath_ = CanOpen(kDefaultRegularFont) ? kDefaultRegularFont : "";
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

// Expects hasFont() to have returned true, which FontFor checks; otherwise the path could be
// empty.
_TTF_Font* TtfFontRasteriser::OpenFont(int pixelSize, bool bold) {
  const bool useBoldFile = bold && boldFileUsable_;
  const std::filesystem::path& path = useBoldFile ? boldPath_ : regularPath_;
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), pixelSize);
  if (!font) {
    Log::Warning("GlyphAtlas: cannot open '" + path.string() + "' at " + std::to_string(pixelSize) +
                 " px (" + TTF_GetError() + "); that text is drawn as boxes");
    return nullptr;
  }
  // Without a usable bold file, SDL2_ttf thickens the regular font.
  if (bold && !useBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

// The returned pointer is borrowed: the cache keeps it until the destructor runs, and callers must
// not close it.
_TTF_Font* TtfFontRasteriser::FontFor(int pixelSize, bool bold) {
  if (!hasFont()) return nullptr;
  const int key = FontKey(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = OpenFont(pixelSize, bold);
  fonts_.emplace(key, font);  // a failure is remembered too, so it is reported once
  return font;
}

// On false, `out` is left as it was.
bool TtfFontRasteriser::Metrics(int pixelSize, bool bold, FontMetrics& out) {
  TTF_Font* font = FontFor(pixelSize, bold);
  if (!font) return false;
  out = {TTF_FontAscent(font), TTF_FontHeight(font), TTF_FontLineSkip(font)};
  return true;
}

int TtfFontRasteriser::Kerning(int pixelSize, bool bold, char32_t previous, char32_t next) {
  TTF_Font* font = FontFor(pixelSize, bold);
  // A `previous` of 0 means there is no glyph before this one, as at the start of a line.
  if (!font || previous == 0) return 0;
  return TTF_GetFontKerningSizeGlyphs32(font, previous, next);
}

// False means only that there is no font. True with a width of 0 is a valid result: the glyph has
// an advance but nothing to draw.
bool TtfFontRasteriser::Rasterise(int pixelSize, bool bold, char32_t codePoint, GlyphBitmap& out) {
  TTF_Font* font = FontFor(pixelSize, bold);
  if (!font) return false;
  // Emptied first, so a reused bitmap does not keep an earlier glyph's pixels through the early
  // returns below.
  out.width = out.height = 0;
  out.coverage.clear();
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
    // A code point the font lacks: draw the replacement character instead.
    codePoint = 0xFFFD;
    TTF_GlyphMetrics32(font, codePoint, &minX, &maxX, &minY, &maxY, &advance);
  }
  out.advance = advance;
  // Only a glyph reaching left of the pen gets a bearing: minX of -2 gives -2, and minX of 3 gives
  // 0.
  out.bearingX = std::min(0, minX);
  if (codePoint == U' ' || codePoint == U'\t' || maxX <= minX) return true;  // nothing to draw

  // Blended rendering puts the antialiasing into alpha, so the white colour does not influence the
  // coverage.
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  if (!surface) return true;
  out.width = surface->w;
  out.height = surface->h;
  out.coverage.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
  SDL_LockSurface(surface);
  for (int row = 0; row < surface->h; ++row) {
    // Surface rows lie `pitch` bytes apart, which may exceed the width times 4, whereas the
    // coverage is packed: in a glyph 5 wide, row 2, column 3 goes to index 13.
    const auto* source = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch;
    for (int column = 0; column < surface->w; ++column) {
      Uint32 pixel = 0;
      // Copying four bytes avoids reading a Uint32 through a byte pointer, and SDL_GetRGBA then
      // finds alpha whatever the channel order.
      std::memcpy(&pixel, source + column * 4, 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
      out.coverage[static_cast<size_t>(row) * static_cast<size_t>(surface->w) + static_cast<size_t>(column)] = a;
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace engine
