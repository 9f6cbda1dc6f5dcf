// The SDL backend in a real (hidden) window: screenshots, the placeholder for images that cannot
// be decoded, the pause on focus loss, clicks through the letterbox, and what Open says when there
// is no usable OpenGL (the window and its engine: tests/support/GlWindowFixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "tests/support/GlWindowFixture.h"

using namespace engine;

namespace {

using pivot::testing::HasDisplay;
using pivot::testing::Near;
using pivot::testing::Pixel;
// The suite keeps the name it had when these tests lived beside the OpenGL renderer's.
using GlRendererTest = pivot::testing::GlWindowFixture;

TEST_F(GlRendererTest, ScreenshotsAreWrittenAsPngFilesOfTheLastFrame) {
  AddCamera();
  AddSquare("red", {0, 0, 0}, 20, Color(1, 0, 0));
  // No further step comes between this read and the screenshot, so both show the same frame and
  // can be compared exactly.
  const RgbaImage frame = StepAndRead();
  const auto file = folder_ / "shots" / "frame.png";
  ASSERT_TRUE(platform_->SaveScreenshot(file));
  auto saved = Texture::LoadPng(file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width(), frame.width);
  EXPECT_EQ(saved->height(), frame.height);
  EXPECT_EQ(saved->PixelAt(kCentreX, kCentreY), frame.At(kCentreX, kCentreY));
  // The colour itself is compared with a tolerance, unlike the file against the frame, because it
  // has been through the renderer.
  EXPECT_TRUE(Near(saved->PixelAt(kCentreX, kCentreY), {255, 0, 0, 255}));
}

TEST_F(GlRendererTest, AnImageThatCannotBeDecodedIsAMagentaPlaceholderWithAWarning) {
  // An ofstream does not create missing folders. The temporary stream closes at the end of its
  // statement, so the bytes are written before the sprite is loaded.
  std::filesystem::create_directories(folder_ / "resources" / "sprites");
  std::ofstream(folder_ / "resources" / "sprites" / "broken.png") << "not a png";
  LogCapture log;
  auto sprite = engine_->resources().LoadSprite("sprites/broken");
  // A failed decode still gives a usable sprite, so callers get something to draw instead of null.
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture()->PixelAt(0, 0), (Pixel{255, 0, 255, 255}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.png"));
}

TEST_F(GlRendererTest, LosingFocusPausesTheApplicationAndRegainingItResumes) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // SDL copies the event into its queue, so the same variable can be changed and pushed again
  // below. The engine reacts only when Step takes the event out.
  SDL_PushEvent(&event);
  engine_->Step(1.f / 60.f);
  EXPECT_TRUE(engine_->applicationPaused());
  // The audio output pauses and resumes together with the application.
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
  // 400x200 reference units at a quarter scale are 100x50 pixels around the centre of the window,
  // so the button reaches 50 pixels sideways and 25 up and down.
  node->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  node->AddComponent<Image>(Color(1, 0, 0));
  int clicks = 0;
  node->AddComponent<Button>()->onClick.Join([&] { ++clicks; });
  auto caption = world().CreateNode("Caption", node.get());
  // The caption stretches over the whole button, so the click at the centre lands on it as well
  // and must still reach the button.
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
  // The press and the release go into separate steps, so that a frame with the button held can be
  // read in between.
  push(SDL_MOUSEBUTTONDOWN, kCentreX, kCentreY);
  const RgbaImage pressed = StepAndRead();
  EXPECT_FALSE(engine_->input().anyKeyDown()) << "the button took the press";
  push(SDL_MOUSEBUTTONUP, kCentreX, kCentreY);
  const RgbaImage released = StepAndRead();
  EXPECT_EQ(clicks, 1);
  // 40 and 20 pixels off the centre is still inside the 50 by 25 half size, but near a corner and
  // away from the caption's glyphs.
  EXPECT_TRUE(Near(released.At(kCentreX - 40, kCentreY - 20), {255, 0, 0, 255})) << "the button's image";
  // Channel 0 is red, which is 255 on the released button; the tint has to bring it clearly below
  // that.
  EXPECT_LT(pressed.At(kCentreX - 40, kCentreY - 20)[0], 230) << "tinted while pressed";
  int white = 0;
  // The button is pure red with no green, so a green value above 200 can only come from the white
  // glyphs. More than 50 of the 80 x 40 = 3200 pixels must have it.
  for (int y = kCentreY - 20; y < kCentreY + 20; ++y)
    for (int x = kCentreX - 40; x < kCentreX + 40; ++x) white += released.At(x, y)[1] > 200;
  EXPECT_GT(white, 50) << "the caption's glyphs";
}

TEST(SdlPlatformOpen, WithoutTheNeededOpenGlVersionsItFailsSayingWhatIsMissing) {
  if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
  SdlPlatformOptions options;
  options.window.hidden = true;
  // No driver offers version 9.9, so the attempt fails on every machine. Both kinds are set, as a
  // usable ES version alone would let Open succeed.
  options.window.core = {9, 9};
  options.window.es = {9, 9};
  std::string error;
  EXPECT_EQ(SdlPlatform::Open(options, &error), nullptr);
  EXPECT_NE(error.find("neither OpenGL 9.9 core"), std::string::npos) << error;
  EXPECT_NE(error.find("OpenGL ES 9.9"), std::string::npos) << error;
}

}  // namespace
