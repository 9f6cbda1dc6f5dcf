#pragma once
// A texture: an RGBA8 image kept on the CPU, with a name and a process-wide unique id.
//
// Pixels are stored row by row from the top row of the image down (the order of a PNG file),
// four bytes per pixel (red, green, blue, alpha; straight, not premultiplied alpha). A texture
// never changes after it is made, so a backend can upload it once and cache its GPU handle keyed
// by id().
//
// LoadPng reads PNG files of any colour type and bit depth (converted to RGBA8) through libpng.
// Malformed or truncated files, and images larger than kMaxDimension on a side or kMaxPixels in
// all, give no texture and an error that says what was wrong; nothing is allocated for an image
// that is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How a backend samples the texture between pixels.
enum class TextureFilter { Linear, Point };

class Texture {
 public:
  static constexpr int kMaxDimension = 8192;
  static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
  // Larger files are refused before they are read.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

  // A texture from RGBA8 pixels (width * height * 4 bytes, top row first). Wrong sizes or
  // dimensions out of range: an error in the log and no texture.
  static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                         std::vector<std::uint8_t> rgba);
  // A texture filled with one colour, handy for placeholders and tests.
  static std::shared_ptr<Texture> Solid(std::string name, int width, int height, Color color);

  // Loads a PNG file; the texture is named after the file name without its extension.
  // On failure: no texture, and the reason goes to *error when error is given, to the log
  // (as an error) when it is not.
  static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path,
                                          std::string* error = nullptr);
  // Decodes a PNG held in memory.
  static std::shared_ptr<Texture> LoadPng(std::span<const std::uint8_t> bytes, std::string name,
                                          std::string* error = nullptr);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // width * height * 4 bytes, top row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The four bytes of the pixel at column x, row y counted from the top. Out of range: clear.
  std::array<std::uint8_t, 4> PixelAt(int x, int y) const;

  TextureFilter filter() const { return filter_; }
  void SetFilter(TextureFilter filter) { filter_ = filter; }

 private:
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

  std::uint64_t id_;
  std::string name_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  TextureFilter filter_ = TextureFilter::Linear;
};

}  // namespace engine
