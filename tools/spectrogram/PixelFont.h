#pragma once
// PixelFont: a 3x5 pixel font for the figures and names written onto the spectrograms.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/render/PngWriter.h"

namespace pivot::spectrogram {

class PixelFont {
 public:
  static constexpr int kGlyphWidth = 3;
  static constexpr int kGlyphHeight = 5;

  // Writes `text` with its top-left corner at (x, y), each font pixel `scale` image pixels wide.
  // Letters are drawn in capitals; a character the font does not have leaves a gap.
  static void Draw(engine::RgbaImage& image, int x, int y, std::string_view text, int scale,
                   std::array<std::uint8_t, 4> colour);
  // The width in image pixels that Draw takes for `text`.
  static int Width(std::string_view text, int scale);
};

}  // namespace pivot::spectrogram
