/*
 * Draws text by looking up each character in a small bitmap table and plotting its set bits as
 * scale by scale squares. Draw moves a pen to the right one cell per character, and Plot drops
 * whatever falls outside the image, so text may run over an edge.
 */
#include "tools/spectrogram/PixelFont.h"

#include <cctype>

namespace pivot::spectrogram {
namespace {

// Each glyph is five rows of three bits, the top row first, the leftmost pixel the highest bit.
struct Glyph {
  char character;
  std::array<std::uint8_t, 5> rows;
};

// '7' is {7, 1, 2, 2, 2}, in bits 111, 001, 010, 010, 010: a top bar, then a stem going down from
// the right to the middle.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'(', {1, 2, 2, 2, 1}},
    {')', {4, 2, 2, 2, 4}}, {'/', {1, 1, 2, 4, 4}}, {'\'', {2, 2, 0, 0, 0}}, {',', {0, 0, 0, 2, 4}},
};

const Glyph* Find(char c) {
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& glyph : kGlyphs)
    if (glyph.character == upper) return &glyph;
  return nullptr;
}

void Plot(engine::RgbaImage& image, int x, int y, std::array<std::uint8_t, 4> colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  for (size_t i = 0; i < 4; ++i) image.pixels[at + i] = colour[i];
}

}  // namespace

void PixelFont::Draw(engine::RgbaImage& image, int x, int y, std::string_view text, int scale,
                     std::array<std::uint8_t, 4> colour) {
  for (char c : text) {
    if (const Glyph* glyph = Find(c)) {
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int column = 0; column < kGlyphWidth; ++column) {
          // 4 >> column gives the masks 4, 2, 1 from left to right, so a row of 6 (110) fills
          // columns 0 and 1.
          if (!(glyph->rows[static_cast<size_t>(row)] & (4 >> column))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) Plot(image, x + column * scale + dx, y + row * scale + dy, colour);
        }
    }
    // Unknown characters advance too, which keeps Draw in step with Width.
    x += (kGlyphWidth + 1) * scale;
  }
}

int PixelFont::Width(std::string_view text, int scale) {
  // The gap after the last character is not counted: two characters at scale 2 take 2 * 4 * 2 - 2
  // = 14 pixels.
  return text.empty() ? 0 : static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

}  // namespace pivot::spectrogram
