// Draws small scenes in a real (hidden) window with Mesa's OpenGL and checks the pixels that come
// back. Needs a display: scripts/test.sh runs the tests under xvfb-run when there is none; without
// one these tests are skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}


// Pixels within a few steps of each other (linear filtering and 8-bit rounding).
::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 6) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                           << int(actual[2]) << ") is not near (" << int(expected[0]) << ", "
                                           << int(expected[1]) << ", " << int(expected[2]) << ")";
  return ::testing::AssertionSuccess();
}

// A 270x480 hidden window: the camera's 10 world units of height are 48 pixels each, and the
// screen's centre is pixel (135, 240) counted from the top-left of the captured frame.
class GlRendererTest : public testing::Test {
 protected:
  static constexpr int kCentreX = 135, kCentreY = 240;
  static constexpr Pixel kBackground{20, 40, 80, 255};

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
    scratch_.emplace(std::string("pivot_sdl_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_ = scratch_->path();
    SdlPlatformOptions options;
    options.window.width = 270;
    options.window.height = 480;
    options.window.hidden = true;
    options.window.vsync = false;
    std::string error;
    auto platform = SdlPlatform::Open(options, &error);
    ASSERT_TRUE(platform) << error;
    platform_ = platform.get();
    EngineOptions engineOptions;
    engineOptions.paths = {folder_ / "data", folder_ / "config", folder_ / "resources", folder_ / "streaming"};
    engineOptions.randomSeed = 1;
    engine_ = std::make_unique<Engine>(std::move(platform), engineOptions);
  }
  void TearDown() override {
    engine_.reset();
    scratch_.reset();
  }

  World& world() { return engine_->world(); }
  void AddCamera() {
    auto node = world().CreateNode(Camera::kMainCameraName);
    node->SetLocalPosition({0, 0, -10});
    auto camera = node->AddComponent<Camera>();
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(Color::FromBytes(kBackground[0], kBackground[1], kBackground[2]));
  }
  // A square sprite `texels` wide at `texels` pixels per unit: one world unit, 48 screen pixels.
  Ref<SpriteRenderer> AddSquare(const char* name, Vec3 position, int texels = 20, Color texture = Color::White()) {
    auto node = world().CreateNode(name);
    node->SetLocalPosition(position);
    auto sprite = Sprite::Create({Texture::Solid(name, texels, texels, texture), {0, 0, float(texels), float(texels)},
                                  Sprite::kCentrePivot, float(texels), name});
    return node->AddComponent<SpriteRenderer>(sprite);
  }
  RgbaImage StepAndRead(int frames = 1) {
    engine_->StepFrames(frames, 1.f / 60.f);
    return platform_->ReadFrame();
  }

  std::optional<pivot::testing::ScratchFolder> scratch_;
  std::filesystem::path folder_;
  SdlPlatform* platform_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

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
  for (auto& renderer : {outlined, plain}) renderer->SetSharedMaterial(material);
  MaterialPropertyBlock block;
  block.SetFloat(shader_property::kOutline, 5);  // 5 texels of 2.4 pixels: a 12-pixel border
  block.SetColor(shader_property::kOutlineColor, Color(0, 1, 0));
  outlined->SetPropertyBlock(block);
  const RgbaImage frame = StepAndRead();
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
  auto centreAt = [&](float shininess) {
    material->SetFloat(shader_property::kShininess, shininess);
    return StepAndRead().At(kCentreX, kCentreY);
  };
  EXPECT_TRUE(Near(centreAt(0), {128, 0, 0, 255})) << "the band starts off the sprite";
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
    node->SetLocalPosition({static_cast<float>(i % 50) * 0.1f - 2.5f, static_cast<float>(i / 50) * 0.2f - 4, 0});
    node->AddComponent<SpriteRenderer>(sprite);
  }
  StepAndRead();
  EXPECT_EQ(platform_->renderer()->lastDrawCalls(), 1);
}

TEST_F(GlRendererTest, LabelGlyphsAreDrawnInTheirColourInsideTheirBox) {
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
      const bool inside = x >= 35 && x < 235 && y >= 480 - 280 && y < 480 - 200;
      if (inside && p[0] > 200 && p[1] > 200 && p[2] < 60) ++yellowInside;
      if (!inside && (p[0] > 30 || p[1] > 30)) ++litOutside;
    }
  EXPECT_GT(yellowInside, 300) << "five capital letters at 40 pixels";
  EXPECT_EQ(litOutside, 0);
}

TEST_F(GlRendererTest, WithoutACameraTheScreenIsBlack) {
  AddSquare("unseen", {0, 0, 0});
  const RgbaImage frame = StepAndRead();
  EXPECT_TRUE(Near(frame.At(kCentreX, kCentreY), {0, 0, 0, 255}, 0));
}

TEST_F(GlRendererTest, AWideWindowIsLetterboxedToAPortraitScreen) {
  AddCamera();
  auto camera = world().FindNode(Camera::kMainCameraName)->GetComponent<Camera>();
  SDL_SetWindowSize(platform_->window().handle(), 480, 270);
  const RgbaImage frame = StepAndRead();
  EXPECT_EQ(frame.width, 152);
  EXPECT_EQ(frame.height, 270);
  EXPECT_EQ(world().Service<RenderTarget>().screenSize(), Vec2(152, 270));
  EXPECT_NEAR(camera->aspect(), 152.f / 270.f, 1e-6);
}

TEST_F(GlRendererTest, ScreenshotsAreWrittenAsPngFilesOfTheLastFrame) {
  AddCamera();
  AddSquare("red", {0, 0, 0}, 20, Color(1, 0, 0));
  const RgbaImage frame = StepAndRead();
  const auto file = folder_ / "shots" / "frame.png";
  ASSERT_TRUE(platform_->SaveScreenshot(file));
  auto saved = Texture::LoadPng(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width(), frame.width);
  EXPECT_EQ(saved->height(), frame.height);
  EXPECT_EQ(saved->PixelAt(kCentreX, kCentreY), frame.At(kCentreX, kCentreY));
  EXPECT_TRUE(Near(saved->PixelAt(kCentreX, kCentreY), {255, 0, 0, 255}));
}

TEST_F(GlRendererTest, AnImageThatCannotBeDecodedIsAMagentaPlaceholderWithAWarning) {
  std::filesystem::create_directories(folder_ / "resources" / "sprites");
  std::ofstream(folder_ / "resources" / "sprites" / "broken.png") << "not a png";
  LogCapture log;
  auto sprite = engine_->resources().LoadSprite("sprites/broken");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture()->PixelAt(0, 0), (Pixel{255, 0, 255, 255}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.png"));
}

TEST_F(GlRendererTest, LosingFocusPausesTheApplicationAndRegainingItResumes) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&event);
  engine_->Step(1.f / 60.f);
  EXPECT_TRUE(engine_->applicationPaused());
  EXPECT_TRUE(platform_->audio()->paused());
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&event);
  engine_->Step(1.f / 60.f);
  EXPECT_FALSE(engine_->applicationPaused());
  EXPECT_FALSE(platform_->audio()->paused());
}

TEST_F(GlRendererTest, AClickOnAButtonReachesItThroughTheLetterboxAndIsNotAGameTap) {
  AddCamera();
  auto canvas = world().CreateNode("Canvas");
  canvas->AddComponent<Canvas>();  // 1080x1920 reference: a quarter scale in this window
  auto node = world().CreateNode("Button", canvas.get());
  node->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  node->AddComponent<Image>(Color(1, 0, 0));
  int clicks = 0;
  node->AddComponent<Button>()->onClick.Join([&] { ++clicks; });
  auto caption = world().CreateNode("Caption", node.get());
  caption->AddComponent<UiRect>()->Stretch();
  caption->AddComponent<Label>("OK", 120, Color(1, 1, 1));

  auto push = [](Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  };
  push(SDL_MOUSEBUTTONDOWN, kCentreX, kCentreY);
  const RgbaImage pressed = StepAndRead();
  EXPECT_FALSE(engine_->input().anyKeyDown()) << "the button took the press";
  push(SDL_MOUSEBUTTONUP, kCentreX, kCentreY);
  const RgbaImage released = StepAndRead();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Near(released.At(kCentreX - 40, kCentreY - 20), {255, 0, 0, 255})) << "the button's image";
  EXPECT_LT(pressed.At(kCentreX - 40, kCentreY - 20)[0], 230) << "tinted while pressed";
  int white = 0;
  for (int y = kCentreY - 20; y < kCentreY + 20; ++y)
    for (int x = kCentreX - 40; x < kCentreX + 40; ++x) white += released.At(x, y)[1] > 200;
  EXPECT_GT(white, 50) << "the caption's glyphs";
}

TEST(SdlPlatformOpen, WithoutTheNeededOpenGlVersionsItFailsSayingWhatIsMissing) {
  if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
  SdlPlatformOptions options;
  options.window.hidden = true;
  options.window.core = {9, 9};
  options.window.es = {9, 9};
  std::string error;
  EXPECT_EQ(SdlPlatform::Open(options, &error), nullptr);
  EXPECT_NE(error.find("neither OpenGL 9.9 core"), std::string::npos) << error;
  EXPECT_NE(error.find("OpenGL ES 9.9"), std::string::npos) << error;
}

}  // namespace
