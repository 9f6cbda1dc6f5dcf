/*
 * Turns PNG bytes, PNG files, raw buffers and plain colours into textures and checks the RGBA
 * bytes they hold, with the top row first. Input that cannot become a texture must give null plus
 * a reason. A PNG load puts the reason in the caller's string when one is passed and logs it as an
 * error otherwise, so the tests read it from one place or the other. The PNGs are encoded in
 * memory, and the file tests work in a scratch folder.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/render/PngBytes.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using pivot::testing::ScratchFolder;

// Binary mode keeps newline bytes inside the PNG from being translated on some platforms. The
// stream closes when the function returns, so the file is complete before a test loads it.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(TextureTest, LoadsRgbaPixelsTopRowFirst) {
  const auto pixels = test::PatternRgba(5, 3);
  std::string error;
  auto texture = Texture::LoadPng(test::EncodePng(5, 3, pixels), "pattern", &error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_EQ(texture->name(), "pattern");
  EXPECT_EQ(texture->pixels(), pixels);
  // The last pixel of a 5x3 image starts at byte (2 * 5 + 4) * 4 = 56, which also shows that y
  // counts down from the top row.
  EXPECT_EQ(texture->PixelAt(4, 2), (std::array<std::uint8_t, 4>{pixels[56], pixels[57],
                                                                  pixels[58], pixels[59]}));
}

TEST(TextureTest, ConvertsGreyscaleToOpaqueRgba) {
  auto texture = Texture::LoadPng(test::EncodePng(2, 1, {0, 200}, PNG_FORMAT_GRAY), "grey");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));
}

TEST(TextureTest, EveryTextureHasItsOwnId) {
  auto a = Texture::Solid("a", 1, 1, Color::White());
  auto b = Texture::Solid("b", 1, 1, Color::White());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->id(), b->id());
}

TEST(TextureTest, LoadsFromAFileNamedAfterItsStem) {
  const ScratchFolder dir("texture_test");
  WriteFile(dir / "dot.png", test::EncodePng(2, 2, test::PatternRgba(2, 2)));
  std::string error;
  auto texture = Texture::LoadPng(dir / "dot.png", &error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->name(), "dot");
  EXPECT_EQ(texture->pixels(), test::PatternRgba(2, 2));
}

// Half the file still holds the signature and the header, so loading gets as far as the pixel data
// before it fails.
std::vector<std::uint8_t> Truncated() {
  auto png = test::EncodePng(32, 32, test::PatternRgba(32, 32));
  png.resize(png.size() / 2);
  return png;
}

std::vector<std::uint8_t> CorruptedPixelData() {
  auto png = test::EncodePng(32, 32, test::PatternRgba(32, 32));
  // XOR with 0xFF flips all eight bits, so the byte changes whatever its value was.
  png[png.size() / 2] ^= 0xFF;  // inside IDAT: its checksum no longer matches
  return png;
}

struct MalformedCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
  const char* reason;  // a fragment of the error
};

TEST(TextureTest, MalformedDataGivesNoTextureAndSaysWhy) {
  // The last two rows are refused for their size, although no pixel data follows the header: 8192
  // x 8192 is 67108864 pixels, four times the limit of 16777216.
  const std::vector<MalformedCase> cases = {
      {"empty", {}, "not a PNG image"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG image"},
      {"signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "header is malformed"},
      {"truncated", Truncated(), "damaged or truncated"},
      {"corrupted", CorruptedPixelData(), "damaged or truncated"},
      {"zero width", test::HeaderWithoutPixels(0, 16), "header is malformed"},
      {"absurd size", test::HeaderWithoutPixels(50000, 50000), "50000x50000 pixels"},
      {"too many pixels", test::HeaderWithoutPixels(8192, 8192), "at most 16777216 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh string for each case, so a message left by the previous one cannot satisfy the
    // checks.
    std::string error;
    EXPECT_EQ(Texture::LoadPng(c.bytes, "bad", &error), nullptr);
    EXPECT_NE(error.find("PNG 'bad' could not be decoded: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(TextureTest, WithoutAnErrorStringTheReasonIsLogged) {
  LogCapture log;
  EXPECT_EQ(Texture::LoadPng(std::vector<std::uint8_t>{1, 2, 3}, "junk"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PNG 'junk' could not be decoded"));
}

TEST(TextureTest, MissingFilesAndFoldersAreReported) {
  const ScratchFolder dir("texture_test");
  std::string error;
  EXPECT_EQ(Texture::LoadPng(dir / "absent.png", &error), nullptr);
  EXPECT_NE(error.find("absent.png' could not be loaded: there is no such file"), std::string::npos)
      << error;
  EXPECT_EQ(Texture::LoadPng(dir.path(), &error), nullptr);
  EXPECT_NE(error.find("there is no such file"), std::string::npos) << error;
}

TEST(TextureTest, CreateRefusesPixelBuffersOfTheWrongSize) {
  LogCapture log;
  // 2 x 2 pixels of 4 bytes need 16 bytes, so this is one short. The 0x4 texture below needs 0
  // bytes and gets 0, so its size has to be refused in its own right.
  EXPECT_EQ(Texture::Create("short", 2, 2, std::vector<std::uint8_t>(15)), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "15 bytes of pixels given, 16 needed"));
  EXPECT_EQ(Texture::Create("empty", 0, 4, {}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "it is 0x4 pixels"));
}

TEST(TextureTest, SolidFillsEveryPixel) {
  // An alpha of 0.5 is 127.5 of 255 and rounds up to 128.
  auto texture = Texture::Solid("red", 3, 2, Color(1, 0, 0, 0.5f));
  ASSERT_TRUE(texture);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(texture->PixelAt(x, y), (std::array<std::uint8_t, 4>{255, 0, 0, 128}));
  // Column 3 is one past the right edge. In the flat buffer that offset is the first pixel of the
  // next row, so a read outside must give transparent black instead of red.
  EXPECT_EQ(texture->PixelAt(3, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
