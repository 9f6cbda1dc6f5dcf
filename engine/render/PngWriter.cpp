/*
 * Reads single pixels from an RGBA image and saves it as a PNG, through stb_image_write in the
 * browser build and libpng elsewhere. The data goes to a temporary file that is renamed to the
 * final path only once complete, so a failed write leaves an earlier file there untouched.
 */
#include "engine/render/PngWriter.h"

#if defined(__EMSCRIPTEN__)
// The browser build encodes with stb_image_write, compiled into this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#else
#include <png.h>
#endif

#include <cstdio>
#include <system_error>

namespace engine {

std::array<std::uint8_t, 4> RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Widened to size_t before multiplying, so large images do not overflow int.
  const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool WritePng(const RgbaImage& image, const std::filesystem::path& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "cannot write '" + path.string() + "': " + why;
    return false;
  };
  // The encoders read width * height * 4 bytes without knowing the vector's length, so a mismatch
  // must stop here.
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return fail("there is no frame to save");
  std::error_code ec;
  // The error code is not checked: if the folder is missing, opening the file below fails and
  // reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

  const std::filesystem::path temporary = path.string() + ".part";
#if defined(__EMSCRIPTEN__)
  if (!stbi_write_png(temporary.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    std::filesystem::remove(temporary, ec);
    return fail("the file cannot be written (check the folder exists and is writable)");
  }
#else
  std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
  if (!file) return fail("the file cannot be created (check the folder exists and is writable)");

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr);
  // Closing flushes buffered data, so a full disk may show up only here.
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) {
    // The message lives inside `png`, so it is copied before the structure is freed.
    std::string why = ok ? "the disk refused the data" : png.message;
    png_image_free(&png);
    std::filesystem::remove(temporary, ec);
    return fail(why);
  }
#endif
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return fail("the finished file could not replace the old one");
  }
  return true;
}

}  // namespace engine
