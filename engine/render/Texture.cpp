/*
 * Builds RGBA8 textures from raw pixels, from one colour or from PNG data. Both LoadPng overloads
 * go through DecodePng, which has one version for the browser and one for libpng, and every route
 * ends in Create, where dimensions and byte count are checked before the constructor runs.
 * DecodePng only fills in a reason; its callers put the file or texture name in front and report
 * it. Create logs its own refusals.
 */
#include "engine/render/Texture.h"

#if defined(__EMSCRIPTEN__)
// The browser build decodes with stb_image (PNG only, from memory), compiled into this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#else
#include <png.h>
#endif

#include <algorithm>
#include <atomic>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::uint64_t NextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed ordering is enough because only the uniqueness of the number matters, and fetch_add is
  // atomic by itself, so textures may be made on several threads.
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Hands the reason to the caller when it asked for it, to the log otherwise.
void Report(std::string* error, std::string message) {
  if (error)
    *error = std::move(message);
  else
    Log::Error(message);
}

// The sides are checked before the product, which therefore stays small in 64 bits. The two limits
// work together: 8192 x 2048 is 16,777,216 pixels, exactly kMaxPixels, and passes, while 8192 x
// 2049 is refused although each side is in range.
bool DimensionsAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= Texture::kMaxDimension &&
         height <= Texture::kMaxDimension && width * height <= Texture::kMaxPixels;
}

std::string DimensionLimitText() {
  return "textures must be 1 to " + std::to_string(Texture::kMaxDimension) +
         " pixels on a side and at most " + std::to_string(Texture::kMaxPixels) +
         " pixels in all";
}

#if !defined(__EMSCRIPTEN__)
// libpng's simplified reader; it keeps its own error state, so no longjmp crosses our frames.
class PngImage {
 public:
  // libpng's simplified API requires the version and a null opaque pointer before its first call.
  // The null also lets the destructor run when no read was ever begun.
  PngImage() {
    image_.version = PNG_IMAGE_VERSION;
    image_.opaque = nullptr;
  }
  // Releases the reader's state on the early returns of DecodePng; after a finished read libpng
  // has already released it and this does nothing.
  ~PngImage() { png_image_free(&image_); }
  // A copy would share the opaque state, and both destructors would free it.
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image& get() { return image_; }
  std::string message() const { return image_.message; }

 private:
  png_image image_{};
};
#endif

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : id_(NextTextureId()), name_(std::move(name)), width_(width), height_(height),
      pixels_(std::move(rgba)) {}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         std::vector<std::uint8_t> rgba) {
  if (!DimensionsAllowed(width, height)) {
    Log::Error("Texture '" + name + "' was not made: it is " + std::to_string(width) + "x" +
               std::to_string(height) + " pixels; " + DimensionLimitText());
    return nullptr;
  }
  // The factors are widened before multiplying. A 2 x 3 texture needs 2 * 3 * 4 = 24 bytes.
  const auto expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgba.size() != expected) {
    Log::Error("Texture '" + name + "' was not made: " + std::to_string(rgba.size()) +
               " bytes of pixels given, " + std::to_string(expected) +
               " needed (width * height * 4, RGBA8)");
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Texture>(new Texture(std::move(name), width, height, std::move(rgba)));
}

std::shared_ptr<Texture> Texture::Solid(std::string name, int width, int height, Color color) {
  // Bad dimensions go straight to Create, which logs the refusal; otherwise the vector below would
  // be sized from a negative or huge number first.
  if (!DimensionsAllowed(width, height)) return Create(std::move(name), width, height, {});
  auto channel = [](float v) {
    // Clamping comes first so that the scaled value fits a byte: 1.5 gives 255 and -0.2 gives 0.
    return static_cast<std::uint8_t>(math::RoundToEvenInt(math::Clamp01(v) * 255.f));
  };
  const std::array<std::uint8_t, 4> texel{channel(color.r), channel(color.g), channel(color.b),
                                          channel(color.a)};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Bytes cycle through the four channels, so byte 6 is channel 2, the blue of the second pixel.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = texel[i % 4];
  return Create(std::move(name), width, height, std::move(rgba));
}

namespace {

#if defined(__EMSCRIPTEN__)
// Decodes PNG bytes into RGBA8, or says in *reason why it cannot.
std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string name,
                                   std::string* reason) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The size is tested first, since std::equal would otherwise read past the end of a shorter
  // input.
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    *reason = "it is not a PNG image (the PNG signature is missing)";
    return nullptr;
  }
  // stb_image takes the length as an int, so it is capped at the largest int value instead of
  // turning negative.
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7fffffff));
  int width = 0;
  int height = 0;
  int channels = 0;
  // Reads the header without decoding pixels, so that the size check below comes before the pixel
  // buffer is allocated.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    *reason = std::string("its header is malformed (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  if (!DimensionsAllowed(width, height)) {
    *reason = "it is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; " +
              DimensionLimitText() + "; scale the image down";
    return nullptr;
  }
  // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
  // count. The buffer belongs to stb_image, so the pointer carries its matching free function and
  // releases it on every return.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    *reason = std::string("its pixel data is damaged or truncated (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<std::uint8_t> rgba(pixels.get(), pixels.get() + size);
  return Texture::Create(std::move(name), width, height, std::move(rgba));
}
#else
// Decodes PNG bytes into RGBA8, or says in *reason why it cannot.
std::shared_ptr<Texture> DecodePng(std::span<const std::uint8_t> bytes, std::string name,
                                   std::string* reason) {
  // png_sig_cmp returns 0 on a match. The length test before it keeps the comparison inside the
  // input.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    *reason = "it is not a PNG image (the PNG signature is missing)";
    return nullptr;
  }
  PngImage png;
  // Reads the header and keeps a pointer to the input, so bytes must stay alive until the read is
  // finished below.
  if (!png_image_begin_read_from_memory(&png.get(), bytes.data(), bytes.size())) {
    *reason = "its header is malformed (" + png.message() + ")";
    return nullptr;
  }
  // libpng holds the dimensions as unsigned 32-bit values; in a signed 64-bit type a huge width
  // stays positive and is refused by the limit.
  const std::int64_t width = png.get().width;
  const std::int64_t height = png.get().height;
  if (!DimensionsAllowed(width, height)) {
    *reason = "it is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; " +
              DimensionLimitText() + "; scale the image down";
    return nullptr;
  }
  // Must be set after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. It makes libpng convert greyscale, palette and 16-bit
  // images to four bytes per pixel.
  png.get().format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png.get()));
  // No background colour is needed because alpha is kept, and no colour map because the output is
  // not palette based. A row stride of 0 means tightly packed rows from the top down, the layout
  // Create expects.
  if (!png_image_finish_read(&png.get(), nullptr, rgba.data(), 0, nullptr)) {
    *reason = "its pixel data is damaged or truncated (" + png.message() + ")";
    return nullptr;
  }
  return Texture::Create(std::move(name), static_cast<int>(width), static_cast<int>(height),
                         std::move(rgba));
}
#endif

}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& path, std::string* error) {
  const std::string prefix = "PNG '" + path.string() + "' could not be loaded: ";
  std::error_code ec;
  // With ec given, a failed query returns false instead of throwing. Directories are turned away
  // here too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Report(error, prefix + "there is no such file");
    return nullptr;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    Report(error, prefix + "its size could not be read (" + ec.message() + ")");
    return nullptr;
  }
  // The limit is inclusive: 64 << 20 is 67,108,864, and a file of exactly that many bytes is still
  // read.
  if (size > kMaxFileBytes) {
    Report(error, prefix + "the file is " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(kMaxFileBytes) + " allowed; scale the image down");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A read that delivers fewer than size bytes sets the stream's fail state, so a file that shrank
  // after it was measured is refused. An empty file passes and fails later at the signature check.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    Report(error, prefix + "reading the file failed");
    return nullptr;
  }
  std::string reason;
  auto texture = DecodePng(bytes, path.stem().string(), &reason);
  if (!texture) Report(error, prefix + reason);
  return texture;
}

std::shared_ptr<Texture> Texture::LoadPng(std::span<const std::uint8_t> bytes, std::string name,
                                          std::string* error) {
  // Built before name is moved into DecodePng, since the message needs it afterwards.
  const std::string prefix = "PNG '" + name + "' could not be decoded: ";
  std::string reason;
  auto texture = DecodePng(bytes, std::move(name), &reason);
  if (!texture) Report(error, prefix + reason);
  return texture;
}

std::array<std::uint8_t, 4> Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Rows are width_ pixels long: with a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) * 4;
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

}  // namespace engine
