#pragma once
// A captured frame as RGBA8 pixels, top row first, and its saving to a PNG file (screenshots:
// F12, --screenshot, tests). Writing goes through libpng to a temporary file that is renamed over
// the target, so an existing screenshot is never left half-written.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the top; clear when out of range.
  std::array<std::uint8_t, 4> At(int x, int y) const;
};

// False with the reason in *error.
bool WritePng(const RgbaImage& image, const std::filesystem::path& path, std::string* error);

}  // namespace engine
