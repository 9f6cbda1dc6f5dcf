#pragma once
// A square or rectangular RGBA picture painted with anti-aliased shapes, written out as PNG.
//
// Coordinates are in pixels with the origin at the bottom-left corner and y pointing up, like the
// game's world, so a shape drawn "at the bottom edge" lands at the bottom of the sprite. Colours
// are kept premultiplied in floats while painting and converted to straight 8-bit alpha on
// writing. Everything is plain arithmetic on the pixel grid, so the same recipe always gives the
// same bytes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/sprite_painter/Rgba.h"

namespace sprite_painter {

// A rectangle of pixels, right and top excluded; the default is the whole canvas.
struct PixelArea {
  int left = 0, bottom = 0, right = 1 << 30, top = 1 << 30;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints `colour(x, y)` over the picture wherever the shape's signed distance (negative inside,
  // in pixels) says so; the edge is blended over one pixel. Pixel centres are at +0.5.
  using Distance = std::function<float(float x, float y)>;
  using Paint = std::function<Rgba(float x, float y)>;
  // `within` limits the work to a rectangle of pixels that holds the whole shape.
  void Fill(const Distance& shape, const Paint& colour, PixelArea within = {});
  void Fill(const Distance& shape, Rgba colour, PixelArea within = {});
  // Paints a colour whose own alpha already says how much of each pixel it covers (glows,
  // gradients over the whole picture).
  void Wash(const Paint& colour);

  // The pixel at column x, row y counted from the bottom, straight alpha.
  Rgba At(int x, int y) const;

  // Writes an 8-bit RGBA PNG; false with the reason in *error when the file cannot be written.
  bool WritePng(const std::filesystem::path& file, std::string* error) const;

 private:
  void Blend(int x, int y, Rgba colour, float coverage);

  int width_;
  int height_;
  std::vector<float> premultiplied_;  // rows from the bottom, four floats per pixel
};

}  // namespace sprite_painter
