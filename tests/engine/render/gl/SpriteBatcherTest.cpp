/*
 * Feeds hand-made draw commands and UI quads to the batcher and checks the vertices, indices and
 * batches that come out, without a window. A sprite adds four vertices and six indices, and
 * neighbours with the same texture, shader and space join one batch. Drawing order is kept, so a
 * texture that returns after another one starts a new batch. Sprites and trails go in through a
 * draw list, while UI quads are added one by one after it.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/SpriteBatcher.h"

using namespace engine;

namespace {

// The texture is plain white, so any colour in a vertex comes from the tint or the material.
std::shared_ptr<Sprite> SquareSprite(const char* name, int pixels = 100) {
  return Sprite::FromTexture(Texture::Solid(name, pixels, pixels, Color::White()));
}

DrawCommand SpriteCommand(std::shared_ptr<Sprite> sprite, std::shared_ptr<Material> material = Material::DefaultSprite()) {
  DrawCommand command;
  command.sprite = std::move(sprite);
  // Copied and not moved, because the next line still reads the pointer. The properties are taken
  // here, so a test sets the material's colour before it makes the command.
  command.material = material;
  command.properties = material->properties();
  return command;
}

// A new list has no camera, and AddDrawList would then leave out its sprites.
DrawList ListWithCamera() {
  DrawList list;
  list.hasCamera = true;
  return list;
}

TEST(SpriteBatcher, SpritesSharingTextureAndShaderTakeOneBatch) {
  auto sprite = SquareSprite("a");
  DrawList list = ListWithCamera();
  for (int i = 0; i < 2000; ++i) list.commands.push_back(SpriteCommand(sprite));
  SpriteBatcher batcher;
  batcher.AddDrawList(list);
  ASSERT_EQ(batcher.batches().size(), 1u);
  EXPECT_EQ(batcher.batches()[0].indexCount, 2000u * 6);
  EXPECT_EQ(batcher.vertices().size(), 2000u * 4);
}

TEST(SpriteBatcher, ANewBatchStartsWhenTextureShaderOrSpaceChanges) {
  auto a = SquareSprite("a"), b = SquareSprite("b");
  auto shine = Material::Create("shine", shader_name::kSpritesShine);
  DrawList list = ListWithCamera();
  // The batches are a and a, then b, then b with the shine shader, then a again, and last the UI
  // quad: five in all. The final a cannot join the first batch without being drawn before the b
  // sprites. The first batch has two quads of six indices, hence 12.
  list.commands = {SpriteCommand(a), SpriteCommand(a), SpriteCommand(b), SpriteCommand(b, shine), SpriteCommand(a)};
  SpriteBatcher batcher;
  batcher.AddDrawList(list);
  UiQuad quad;
  quad.rect = {0, 0, 10, 10};
  batcher.AddScreenQuad(quad);
  ASSERT_EQ(batcher.batches().size(), 5u);
  EXPECT_EQ(batcher.batches()[0].indexCount, 12u);
  EXPECT_EQ(batcher.batches()[2].shader, SpriteShader::Shine);
  EXPECT_EQ(batcher.batches()[4].space, DrawSpace::Screen);
  EXPECT_EQ(batcher.batches()[4].texture, BatchTexture{}) << "a UI quad without sprite is plain white";
}

TEST(SpriteBatcher, VertexColourIsTheTintTimesTheMaterialColour) {
  auto material = Material::Create("half red");
  material->SetColor(Color(1, 0.5f, 0.5f, 1));
  DrawCommand command = SpriteCommand(SquareSprite("a"), material);
  // Each channel multiplies to 0.5, for instance red 1 * 0.5 and green 0.5 * 1. That is 127.5 of
  // 255, stored as 128.
  command.color = Color(0.5f, 1, 1, 0.5f);
  SpriteBatcher batcher;
  batcher.AddSprite(command);
  const std::uint8_t* c = batcher.vertices()[0].color;
  EXPECT_EQ(c[0], 128);
  EXPECT_EQ(c[1], 128);
  EXPECT_EQ(c[2], 128);
  EXPECT_EQ(c[3], 128);
}

TEST(SpriteBatcher, OutlineGrowsTheQuadByItsWidthInTexturePixels) {
  auto outline = Material::Create("outline", shader_name::kSpritesOutline);
  DrawCommand command = SpriteCommand(SquareSprite("a", 100), outline);
  // The outline is set on the command's own properties and not on the material, as a renderer's
  // property block would do.
  command.properties.SetFloat(shader_property::kOutline, 5);
  command.properties.SetColor(shader_property::kOutlineColor, Color(0, 1, 0, 1));
  SpriteBatcher batcher;
  batcher.AddSprite(command);
  const SpriteVertex& bottomLeft = batcher.vertices()[0];
  // 100 pixels per unit: the sprite spans -0.5..0.5, the outline 5 pixels more on each side.
  EXPECT_FLOAT_EQ(bottomLeft.x, -0.55f);
  EXPECT_FLOAT_EQ(bottomLeft.y, -0.55f);
  // 5 of 100 texels are 0.05 of the texture, so u runs past 0 to -0.05. v counts downwards, so the
  // bottom edge at 1 moves to 1.05.
  EXPECT_FLOAT_EQ(bottomLeft.u, -0.05f);
  EXPECT_FLOAT_EQ(bottomLeft.v, 1.05f);
  EXPECT_FLOAT_EQ(bottomLeft.outlineTexels, 5);
  EXPECT_FLOAT_EQ(bottomLeft.uvRect[0], 0) << "sampling stays inside the sprite's own rectangle";
  EXPECT_EQ(bottomLeft.outlineColor[1], 255);
  EXPECT_EQ(batcher.batches()[0].shader, SpriteShader::Outline);
}

TEST(SpriteBatcher, UnknownShaderNamesDrawWithTheDefaultShader) {
  EXPECT_EQ(SpriteShaderForName("Custom/Water"), SpriteShader::Default);
  EXPECT_EQ(SpriteShaderForName(shader_name::kSpritesOutline), SpriteShader::Outline);
}

TEST(SpriteBatcher, TrailsBecomeAStripOfQuadsWithTheirColoursAndWidths) {
  DrawList list = ListWithCamera();
  TrailStrip strip;
  strip.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  strip.widths = {0.2f, 0.4f, 1.0f};
  strip.colors = {Color(1, 0, 0, 0), Color(1, 0, 0, 0.5f), Color(1, 0, 0, 1)};
  list.trails.push_back(strip);
  DrawCommand command;
  command.kind = DrawKind::Trail;
  // An index into the list's trails, not a pointer.
  command.trail = 0;
  list.commands.push_back(command);
  SpriteBatcher batcher;
  batcher.AddDrawList(list);
  // Each of the three points gives two vertices, one on either side of the path, and each of the
  // two stretches between them takes six indices. Vertices 4 and 5 belong to the last point, whose
  // width of 1.0 is the distance between them.
  ASSERT_EQ(batcher.vertices().size(), 6u);
  EXPECT_EQ(batcher.indices().size(), 12u);
  EXPECT_FLOAT_EQ(batcher.vertices()[4].y - batcher.vertices()[5].y, 1.0f) << "newest point is 1 wide";
  EXPECT_EQ(batcher.vertices()[0].color[3], 0);
  EXPECT_EQ(batcher.vertices()[5].color[3], 255);
}

TEST(SpriteBatcher, WithoutACameraOnlyTheInterfaceIsDrawn) {
  DrawList list;  // hasCamera false
  list.commands.push_back(SpriteCommand(SquareSprite("a")));
  SpriteBatcher batcher;
  batcher.AddDrawList(list);
  EXPECT_TRUE(batcher.batches().empty());
}

TEST(SpriteBatcher, RotatedScreenQuadsTurnAboutTheirCentre) {
  UiQuad quad;
  quad.rect = {0, 0, 20, 10};
  quad.rotationDegrees = 90;
  SpriteBatcher batcher;
  batcher.AddScreenQuad(quad);
  // The centre is (10, 5), so the corner (0, 0) lies at (-10, -5) from it. A quarter turn
  // anticlockwise makes that (5, -10), which puts the corner at (15, -5).
  const SpriteVertex& bottomLeft = batcher.vertices()[0];
  EXPECT_NEAR(bottomLeft.x, 15, 1e-4);
  EXPECT_NEAR(bottomLeft.y, -5, 1e-4);
}

}  // namespace
