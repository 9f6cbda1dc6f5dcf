// Draws small scenes in a real (hidden) window with Mesa's OpenGL and checks the pixels that come
// back (the window and its engine: tests/support/GlWindowFixture.h).

#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "tests/support/GlWindowFixture.h"

using namespace engine;

namespace {

using pivot::testing::Near;
using pivot::testing::Pixel;
using GlRendererTest = pivot::testing::GlWindowFixture;

// Texture (1, 1, 0.5) times tint (1, 0.5, 1) is (1, 0.5, 0.5), or 255, 128, 128. The 20 texels
// cover 48 pixels, 24 on each side of the centre, so a probe 30 pixels out meets the background.
TEST_F(GlRendererTest, ASpriteIsDrawnInItsTextureTimesItsTintOverTheBackground) {
  AddCamera();
  AddSquare("tinted", {0, 0, 0}, 20, Color(1, 1, 0.5f))->SetColor(Color(1, 0.5f, 1));
  const RgbaImage frame = StepAndRead();
  ASSERT_EQ(frame.width, 270);
  ASSERT_EQ(frame.height, 480);
  EXPECT_TRUE(Near(frame.At(kCentreX, kCentreY), {255, 128, 128, 255}));
  EXPECT_TRUE(Near(frame.At(kCentreX + 30, kCentreY), kBackground)) << "the sprite is 48 pixels wide";
  EXPECT_TRUE(Near(frame.At(5, 5), kBackground));
}

TEST_F(GlRendererTest, TheMaterialColourTintsAndLaterSpritesLieOnTop) {
  AddCamera();
  auto below = AddSquare("below", {0, 0, 0});
  auto material = Material::Create("blue");
  material->SetColor(Color(0, 0, 1));
  below->SetSharedMaterial(material);
  // One world unit is 48 pixels here, so this square is shifted 24 pixels to the right. The probe
  // at -18 meets the lower square alone, while the one at +10 lies where the two overlap.
  auto above = AddSquare("above", {0.5f, 0, 0});
  above->SetColor(Color(0, 1, 0));
  above->SetSortingOrder(1);
  const RgbaImage frame = StepAndRead();
  EXPECT_TRUE(Near(frame.At(kCentreX - 18, kCentreY), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(frame.At(kCentreX + 10, kCentreY), {0, 255, 0, 255}));
}

TEST_F(GlRendererTest, TheOutlineShaderDrawsABorderOfTheOutlineWidthInTheOutlineColour) {
  AddCamera();
  auto material = Material::Create("outlined", shader_name::kSpritesOutline);
  auto outlined = AddSquare("outlined", {-1, 0, 0}, 20, Color(1, 0, 0));
  auto plain = AddSquare("plain", {1, 0, 0}, 20, Color(1, 0, 0));
  // Both sprites share one material, and the property block goes to just one of them. The plain
  // sprite therefore shows that a block's values stay with its own renderer and do not reach the
  // shared material.
  for (auto& renderer : {outlined, plain}) renderer->SetSharedMaterial(material);
  MaterialPropertyBlock block;
  block.SetFloat(shader_property::kOutline, 5);  // 5 texels of 2.4 pixels: a 12-pixel border
  block.SetColor(shader_property::kOutlineColor, Color(0, 1, 0));
  outlined->SetPropertyBlock(block);
  const RgbaImage frame = StepAndRead();
  // The sprites stand one unit, 48 pixels, either side of the centre and are 24 pixels wide from
  // middle to edge, so their outer edges are 72 pixels out. The border covers 72 to 84: the probe
  // at 78 is inside it and the one at 90 is beyond.
  const int outlinedLeftEdge = kCentreX - 48 - 24, plainRightEdge = kCentreX + 48 + 24;
  EXPECT_TRUE(Near(frame.At(kCentreX - 48, kCentreY), {255, 0, 0, 255})) << "the sprite itself";
  EXPECT_TRUE(Near(frame.At(outlinedLeftEdge - 6, kCentreY), {0, 255, 0, 255})) << "its outline";
  EXPECT_TRUE(Near(frame.At(outlinedLeftEdge - 18, kCentreY), kBackground)) << "past the outline";
  EXPECT_TRUE(Near(frame.At(plainRightEdge + 6, kCentreY), kBackground)) << "no outline without _Outline";
}

TEST_F(GlRendererTest, TheShineShaderSweepsABrightBandAcrossAsShininessGoesFromZeroToOne) {
  AddCamera();
  auto material = Material::Create("shiny", shader_name::kSpritesShine);
  material->SetColor(Color(0.5f, 0, 0));
  auto renderer = AddSquare("shiny", {0, 0, 0}, 20);
  renderer->SetSharedMaterial(material);
  // Each call changes the material and draws a new frame, so a change made after the renderer was
  // given the material must still show.
  auto centreAt = [&](float shininess) {
    material->SetFloat(shader_property::kShininess, shininess);
    return StepAndRead().At(kCentreX, kCentreY);
  };
  EXPECT_TRUE(Near(centreAt(0), {128, 0, 0, 255})) << "the band starts off the sprite";
  // The material has no green, so a high green value can come from the band alone.
  const Pixel halfway = centreAt(0.5f);
  EXPECT_GT(halfway[1], 180) << "the band crosses the centre half way";
  EXPECT_TRUE(Near(centreAt(1), {128, 0, 0, 255})) << "and leaves at the other corner";
}

TEST_F(GlRendererTest, ATrailFollowsItsNodeInItsColour) {
  AddCamera();
  auto node = world().CreateNode("comet");
  auto trail = node->AddComponent<TrailRenderer>();
  trail->SetTime(10);
  trail->SetStartWidth(0.5f);
  trail->SetEndWidth(0.5f);
  trail->SetStartColor(Color(1, 1, 0));
  trail->SetEndColor(Color(1, 1, 0));
  // The 21 steps move the node from x = -2 to x = 2, which is 96 pixels either side of the centre,
  // so the probes at 80 lie on the trail. They last 0.35 s, far less than the 10 s lifetime, so no
  // point expires. The node has no sprite, so the yellow is the trail's.
  for (int i = 0; i <= 20; ++i) {
    node->SetLocalPosition({-2 + 0.2f * static_cast<float>(i), 0, 0});
    engine_->Step(1.f / 60.f);
  }
  const RgbaImage frame = platform_->ReadFrame();
  for (int x : {kCentreX - 80, kCentreX, kCentreX + 80}) EXPECT_TRUE(Near(frame.At(x, kCentreY), {255, 255, 0, 255})) << x;
  EXPECT_TRUE(Near(frame.At(kCentreX, kCentreY - 20), kBackground)) << "half a unit wide: 12 pixels each side";
}

TEST_F(GlRendererTest, TwoThousandSpritesOfOneTextureTakeOneDrawCall) {
  AddCamera();
  auto sprite = Sprite::FromTexture(Texture::Solid("dot", 8, 8, Color::White()));
  for (int i = 0; i < 2000; ++i) {
    auto node = world().CreateNode("dot");
    // A grid of 50 columns by 40 rows, from -2.5 to 2.4 across and from -4 to 3.8 up. One Sprite
    // object serves all the nodes, which keeps the texture the same and lets them share a batch.
    node->SetLocalPosition({static_cast<float>(i % 50) * 0.1f - 2.5f, static_cast<float>(i / 50) * 0.2f - 4, 0});
    node->AddComponent<SpriteRenderer>(sprite);
  }
  StepAndRead();
  EXPECT_EQ(platform_->renderer()->lastDrawCalls(), 1);
}

TEST_F(GlRendererTest, LabelGlyphsAreDrawnInTheirColourInsideTheirBox) {
  // Drives the renderer directly, without an engine step. The world list is empty and has no
  // camera, so the background stays black and any lit pixel outside the box belongs to the text.
  GlRenderer& renderer = *platform_->renderer();
  DrawList noWorld;
  UiDrawList ui;
  UiText text;
  text.text = "HELLO";
  text.box = {35, 200, 200, 80};
  text.fontSize = 40;
  text.color = Color(1, 1, 0);
  ui.AddText(text);
  renderer.frame().Batch(noWorld, ui);
  renderer.Draw();
  const RgbaImage frame = renderer.ReadFrame();
  int yellowInside = 0, litOutside = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const Pixel p = frame.At(x, y);
      // The box is measured from the bottom of the screen, but frame rows count from the top. Its
      // span of 200 to 280 upwards becomes rows 480 - 280 = 200 up to, but not including, 480 -
      // 200 = 280.
      const bool inside = x >= 35 && x < 235 && y >= 480 - 280 && y < 480 - 200;
      // The thresholds leave a gap for the smoothed edges of the letters: a half-covered pixel
      // inside the box counts as neither yellow nor an error.
      if (inside && p[0] > 200 && p[1] > 200 && p[2] < 60) ++yellowInside;
      if (!inside && (p[0] > 30 || p[1] > 30)) ++litOutside;
    }
  EXPECT_GT(yellowInside, 300) << "five capital letters at 40 pixels";
  EXPECT_EQ(litOutside, 0);
}

TEST_F(GlRendererTest, WithoutACameraTheScreenIsBlack) {
  AddSquare("unseen", {0, 0, 0});
  // Without a camera its background colour is missing too, so the expected pixel is black and not
  // kBackground.
  const RgbaImage frame = StepAndRead();
  EXPECT_TRUE(Near(frame.At(kCentreX, kCentreY), {0, 0, 0, 255}, 0));
}

TEST_F(GlRendererTest, AWideWindowIsLetterboxedToAPortraitScreen) {
  AddCamera();
  auto camera = world().FindNode(Camera::kMainCameraName)->GetComponent<Camera>();
  // The portrait screen keeps the full height of 270, and 270 * 9 / 16 = 151.875 rounds to 152.
  // The camera's aspect must come from the rounded size: 152 / 270 differs from 9 / 16 by about
  // 0.0005, which the tolerance of 1e-6 would catch.
  SDL_SetWindowSize(platform_->window().handle(), 480, 270);
  const RgbaImage frame = StepAndRead();
  EXPECT_EQ(frame.width, 152);
  EXPECT_EQ(frame.height, 270);
  EXPECT_EQ(world().Service<RenderTarget>().screenSize(), Vec2(152, 270));
  EXPECT_NEAR(camera->aspect(), 152.f / 270.f, 1e-6);
}

}  // namespace
