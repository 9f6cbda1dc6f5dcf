#pragma once
// PNG files made on the fly for the render tests, with libpng's writer, so no binary test data
// is kept in the repository.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

// Encodes pixels of the given libpng format (PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, ...).
inline std::vector<std::uint8_t> EncodePng(int width, int height,
                                           const std::vector<std::uint8_t>& pixels,
                                           png_uint_32 format = PNG_FORMAT_RGBA) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> bytes(size);
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// RGBA pixels where every byte differs from its neighbours, so compression keeps the file large
// and any mix-up of rows, columns or channels shows.
inline std::vector<std::uint8_t> PatternRgba(int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
        rgba.push_back(static_cast<std::uint8_t>((x * 37 + y * 101 + c * 53 + x * y * 7) & 0xFF));
  return rgba;
}

inline void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void AppendChunk(std::vector<std::uint8_t>& out, const char* type,
                        const std::vector<std::uint8_t>& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A well-formed PNG header claiming the given size, followed by the start of a pixel data chunk
// that holds next to nothing: a reader must refuse the size before it decodes any pixels.
inline std::vector<std::uint8_t> HeaderWithoutPixels(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  AppendBigEndian(ihdr, width);
  AppendBigEndian(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", ihdr);
  AppendChunk(png, "IDAT", {0x78, 0x9C});  // a zlib stream header and nothing after it
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace engine::test
