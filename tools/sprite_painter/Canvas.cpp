/*
 * Paints shapes into a float buffer and saves the result as a PNG. Fill samples the shape's
 * distance at each pixel centre, turns it into coverage and lets Blend lay the colour over what is
 * there, so the order of the calls is the order of the layers. At undoes the premultiplication,
 * and WritePng reads through it to get straight alpha.
 */
#include "tools/sprite_painter/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <png.h>

namespace sprite_painter {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), premultiplied_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.f) {}

// Source-over on premultiplied values: half-covering white over opaque black gives 0.5 in each
// colour and alpha 0.5 + 1 * 0.5 = 1. Nothing checks x and y here; Fill clips them first.
void Canvas::Blend(int x, int y, Rgba colour, float coverage) {
  float alpha = std::clamp(colour.a * coverage, 0.f, 1.f);
  if (alpha <= 0.f) return;
  float* p = &premultiplied_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  const float keep = 1.f - alpha;
  p[0] = colour.r * alpha + p[0] * keep;
  p[1] = colour.g * alpha + p[1] * keep;
  p[2] = colour.b * alpha + p[2] * keep;
  p[3] = alpha + p[3] * keep;
}

void Canvas::Fill(const Distance& shape, const Paint& colour, PixelArea within) {
  const int left = std::max(0, within.left), right = std::min(width_, within.right);
  const int bottom = std::max(0, within.bottom), top = std::min(height_, within.top);
  for (int y = bottom; y < top; ++y) {
    for (int x = left; x < right; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The distance becomes coverage across one pixel: -0.5 or less is full, 0 is half, 0.2
      // leaves 0.3, and 0.5 or more is none.
      const float coverage = std::clamp(0.5f - shape(px, py), 0.f, 1.f);
      if (coverage > 0.f) Blend(x, y, colour(px, py), coverage);
    }
  }
}

void Canvas::Fill(const Distance& shape, Rgba colour, PixelArea within) {
  Fill(shape, [colour](float, float) { return colour; }, within);
}

void Canvas::Wash(const Paint& colour) {
  // A constant distance of -1 clamps to full coverage everywhere, leaving only the colour's own
  // alpha to count.
  Fill([](float, float) { return -1.f; }, colour);
}

Rgba Canvas::At(int x, int y) const {
  const float* p = &premultiplied_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  // An untouched pixel has alpha 0, and the division below would not be defined for it.
  if (p[3] <= 0.f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

bool Canvas::WritePng(const std::filesystem::path& file, std::string* error) const {
  std::vector<std::uint8_t> bytes(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  auto toByte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  for (int row = 0; row < height_; ++row) {
    const int y = height_ - 1 - row;  // PNG stores the top row first
    for (int x = 0; x < width_; ++x) {
      Rgba c = At(x, y);
      std::uint8_t* out = &bytes[(static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
      out[0] = toByte(c.r);
      out[1] = toByte(c.g);
      out[2] = toByte(c.b);
      out[3] = toByte(c.a);
    }
  }
  // Declared before setjmp, as is the byte buffer, so both are still released when libpng jumps
  // back.
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.string().c_str(), "wb"), &std::fclose);
  if (!out) {
    *error = "cannot open '" + file.string() + "' for writing; check that the folder exists and is writable";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    *error = "libpng could not start a write of '" + file.string() + "'";
    return false;
  }
  // libpng reports errors by jumping back here with a non-zero result, so this must come before
  // the calls that write. A C++ object with a destructor created after this point could be skipped
  // by the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "libpng failed while writing '" + file.string() + "' (disk full?)";
    return false;
  }
  png_init_io(png, out.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int row = 0; row < height_; ++row)
    png_write_row(png, &bytes[static_cast<size_t>(row) * static_cast<size_t>(width_) * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace sprite_painter
