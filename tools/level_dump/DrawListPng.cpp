/*
 * Rasterises the sprites of a recorded frame on the CPU and saves the result with libpng. The
 * picture is a float buffer filled with the background first; each sprite is then projected
 * through the frame's camera and blended over what is there, so the order of the commands decides
 * what ends up on top. Rows are kept bottom first, to match screen coordinates, and are turned
 * round only when the PNG is written.
 */
#include "DrawListPng.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace level_dump {
namespace {

struct Image {
  int width;
  int height;
  std::vector<float> rgba;  // bottom row first, like screen pixels

  // There is no bounds check: x and y must already lie inside the image.
  float* At(int x, int y) { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
};

// Alpha is set to 1 whatever the colour's own alpha, and DrawSprite leaves it alone, so the
// finished picture is opaque.
void Clear(Image& image, engine::Color c) {
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = c.r;
    image.rgba[i + 1] = c.g;
    image.rgba[i + 2] = c.b;
    image.rgba[i + 3] = 1;
  }
}

// The sprite's texel for the quad coordinates (s, t) in [0, 1], s rightwards, t upwards.
engine::Color Sample(const engine::Sprite& sprite, float s, float t) {
  const engine::Texture& texture = *sprite.texture();
  engine::SpriteUv uv = sprite.uv();
  float u = uv.uLeft + s * (uv.uRight - uv.uLeft);
  float v = uv.vBottom + t * (uv.vTop - uv.vBottom);
  // At u = 1 a texture 64 wide would give column 64; the clamp brings it back to 63, the last one.
  int x = std::clamp(static_cast<int>(u * static_cast<float>(texture.width())), 0, texture.width() - 1);
  int y = std::clamp(static_cast<int>(v * static_cast<float>(texture.height())), 0, texture.height() - 1);
  auto p = texture.PixelAt(x, y);
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Walks the pixels of the quad's bounding box and solves each one back into the sprite's own (s,
// t), which handles rotation, scaling and mirroring alike. Corners 0, 1 and 3 define the axes;
// corner 2 only widens the box.
void DrawSprite(Image& image, const engine::DrawList& frame, const engine::DrawCommand& command) {
  const engine::Vec2 screen{static_cast<float>(image.width), static_cast<float>(image.height)};
  auto corners = command.WorldCorners();
  engine::Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = frame.camera.WorldToScreen(corners[static_cast<size_t>(i)], screen);
  // An affine quad: bottom-left + s * (bottom-right - bottom-left) + t * (top-left - bottom-left).
  engine::Vec2 origin = p[0];
  engine::Vec2 ex{p[1].x - origin.x, p[1].y - origin.y};
  engine::Vec2 ey{p[3].x - origin.x, p[3].y - origin.y};
  float det = ex.x * ey.y - ex.y * ey.x;
  // A quad squashed to a line or a point covers no area, and dividing by its determinant would
  // blow up.
  if (std::fabs(det) < 1e-6f) return;
  float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
  // Clipping the box to the image keeps At within its buffer; a sprite wholly off screen gives an
  // empty range and draws nothing.
  int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(image.width - 1, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(image.height - 1, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Coverage is tested at the pixel's centre, hence the half.
      float dx = static_cast<float>(x) + 0.5f - origin.x, dy = static_cast<float>(y) + 0.5f - origin.y;
      // Cramer's rule for offset = s * ex + t * ey. With ex = (100, 0) and ey = (0, 50), det is
      // 5000, and an offset of (25.5, 10.5) gives s = 0.255 and t = 0.21. A mirrored quad has a
      // negative det, but the signs cancel.
      float s = (dx * ey.y - dy * ey.x) / det;
      float t = (ex.x * dy - ex.y * dx) / det;
      if (s < 0 || s > 1 || t < 0 || t > 1) continue;
      engine::Color c = Sample(*command.sprite, command.flipX ? 1 - s : s, command.flipY ? 1 - t : t);
      float a = c.a * command.color.a;
      float* out = image.At(x, y);
      out[0] = out[0] * (1 - a) + c.r * command.color.r * a;
      out[1] = out[1] * (1 - a) + c.g * command.color.g * a;
      out[2] = out[2] * (1 - a) + c.b * command.color.b * a;
    }
  }
}

bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    *error = "cannot open " + file.string() + " for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports a failure by jumping back to this setjmp, which then returns non-zero, so
  // errors in any later png call share this clean-up with a failed allocation.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    *error = "libpng could not write " + file.string();
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(image.width * 4));
  for (int y = image.height - 1; y >= 0; --y) {  // PNG rows go from the top down
    for (int i = 0; i < image.width * 4; ++i) {
      float v = image.rgba[static_cast<size_t>(y * image.width * 4 + i)];
      // Tints can push a channel past 1, so it is clamped before scaling. Adding a half rounds to
      // nearest: 0.5 becomes 127.5, then 128.
      row[static_cast<size_t>(i)] = static_cast<png_byte>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may only reach the disk on closing, so a failure here counts too; the comma
  // expression sets the message and yields false.
  return std::fclose(out) == 0 || (*error = "cannot finish writing " + file.string(), false);
}

}  // namespace

// Without a camera nothing can be projected, so the result is a plain black picture, still written
// and still a success.
bool WriteDrawListPng(const engine::DrawList& frame, int width, int height, const std::filesystem::path& file,
                      std::string* error) {
  Image image{width, height, std::vector<float>(static_cast<size_t>(width * height * 4))};
  Clear(image, frame.hasCamera ? frame.camera.background : engine::Color::Black());
  if (frame.hasCamera)
    for (const engine::DrawCommand& command : frame.commands)
      if (command.kind == engine::DrawKind::Sprite && command.sprite && command.sprite->texture())
        DrawSprite(image, frame, command);
  return WritePng(image, file, error);
}

}  // namespace level_dump
