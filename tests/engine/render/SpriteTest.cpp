/*
 * Checks how Sprite turns a pixel rectangle, a pivot and a pixels-per-unit scale into world size,
 * texture coordinates and corners, and that bad parameters give a null sprite and a logged reason.
 * The loader test then writes a real PNG to a scratch folder and reads it back through
 * LoadSpriteFromFile, which reports failure through an error string.
 */
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/SpriteLoader.h"
#include "tests/engine/render/PngBytes.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

std::shared_ptr<Texture> Texture200x100() { return Texture::Solid("sheet", 200, 100, Color::White()); }

TEST(SpriteTest, WholeTextureSpriteHasTheDefaults) {
  auto sprite = Sprite::FromTexture(Texture200x100());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name(), "sheet");
  EXPECT_EQ(sprite->rect(), (PixelRect{0, 0, 200, 100}));
  EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(sprite->pixelsPerUnit(), 100.f);
  // At 100 pixels per unit, 200x100 pixels are 2x1 world units.
  EXPECT_EQ(sprite->worldSize(), (Vec2{2.f, 1.f}));
  EXPECT_EQ(sprite->uv(), (SpriteUv{0, 1, 0, 1}));
}

TEST(SpriteTest, SubRectangleMeasuredFromTheBottomMapsToStoredRows) {
  // The top-right 50x25 corner of the texture: rows 0..24 of the stored image.
  auto sprite = Sprite::Create({Texture200x100(), {150, 75, 50, 25}, {0, 0}, 50.f, "corner"});
  // u runs from 150/200 = 0.75 to 1. The rectangle's top, 75 + 25 = 100, is the texture's top,
  // where v is 0, so v runs from 0 to 25/100 = 0.25.
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->worldSize(), (Vec2{1.f, 0.5f}));
  EXPECT_EQ(sprite->uv(), (SpriteUv{0.75f, 1.f, 0.f, 0.25f}));
}

TEST(SpriteTest, CornersSitAroundThePivotAndFlipThroughIt) {
  auto sprite = Sprite::Create({Texture200x100(), {0, 0, 200, 100}, {0.25f, 0}, 100.f, ""});
  ASSERT_TRUE(sprite);
  using Corners = std::array<Vec2, 4>;
  // The pivot lies a quarter of the way along a width of 2, so x runs from -0.5 to 1.5. Corners go
  // bottom left, bottom right, top right, top left; a flip negates a coordinate but keeps that
  // order.
  EXPECT_EQ(sprite->LocalCorners(), (Corners{Vec2{-0.5f, 0}, {1.5f, 0}, {1.5f, 1}, {-0.5f, 1}}));
  EXPECT_EQ(sprite->LocalCorners(true, false),
            (Corners{Vec2{0.5f, 0}, {-1.5f, 0}, {-1.5f, 1}, {0.5f, 1}}));
  EXPECT_EQ(sprite->LocalCorners(false, true),
            (Corners{Vec2{-0.5f, 0}, {1.5f, 0}, {1.5f, -1}, {-0.5f, -1}}));
}

TEST(SpriteTest, InvalidParametersGiveNoSprite) {
  struct Case {
    const char* label;
    Sprite::Params params;
    // Part of the message expected in the error log, not the whole of it.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"no texture", {.texture = nullptr, .rect = {0, 0, 1, 1}}, "it has no texture"},
      {"empty rect", {.texture = Texture200x100(), .rect = {0, 0, 0, 10}},
       "is empty or reaches outside"},
      {"outside", {.texture = Texture200x100(), .rect = {150, 0, 51, 10}},
       "reaches outside its 200x100 texture"},
      {"negative origin", {.texture = Texture200x100(), .rect = {-1, 0, 10, 10}},
       "reaches outside"},
      {"zero ppu", {.texture = Texture200x100(), .rect = {0, 0, 10, 10}, .pixelsPerUnit = 0.f},
       "pixelsPerUnit is 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew for each case, so a message logged for an earlier one cannot satisfy this check.
    LogCapture log;
    EXPECT_EQ(Sprite::Create(c.params), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
  }
}

TEST(SpriteLoaderTest, LoadsAPngFileAsOneCentredSprite) {
  pivot::testing::ScratchFolder dir("sprite_test");
  const auto path = dir / "Circle.png";
  const auto bytes = test::EncodePng(64, 32, test::PatternRgba(64, 32));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loader opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  std::string error;
  auto sprite = LoadSpriteFromFile(path, &error);
  ASSERT_TRUE(sprite) << error;
  // The name is the file's without its extension, and 64x32 pixels at 100 per unit give 0.64x0.32.
  EXPECT_EQ(sprite->name(), "Circle");
  EXPECT_EQ(sprite->worldSize(), (Vec2{0.64f, 0.32f}));
  EXPECT_EQ(sprite->pivot(), Sprite::kCentrePivot);

  // This file was never written: the result is null and the error names the file.
  EXPECT_EQ(LoadSpriteFromFile(dir / "Square.png", &error), nullptr);
  EXPECT_NE(error.find("Square.png' could not be loaded"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
