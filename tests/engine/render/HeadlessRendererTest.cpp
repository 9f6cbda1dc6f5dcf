/*
 * Drives a world through whole frames and checks what the headless renderer keeps of them: the
 * last draw list, a count of presents and a screen size that the camera's aspect follows. A second
 * test checks that a size without pixels is replaced by the defaults.
 */
#include "engine/platform/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Presents only after EndFrame, so the kept frame reflects changes made before this call.
void RunFrame(World& world, HeadlessRenderer& renderer) {
  world.BeginFrame(0.5f);
  world.RunUpdates();
  world.RunRoutines();
  world.RunDelayedCalls();
  world.EndFrame();
  renderer.Present(world);
}

TEST(HeadlessRendererTest, KeepsTheLastFrameAndCountsPresents) {
  World world;
  HeadlessRenderer renderer(1080, 1920);
  auto camera = world.CreateNode("Main Camera")->AddComponent<Camera>();
  auto dot = world.CreateNode("dot")->AddComponent<SpriteRenderer>(
      Sprite::FromTexture(Texture::Solid("dot", 8, 8, Color::White())));

  RunFrame(world, renderer);
  // Switching off the only sprite makes the second frame differ from the first, so an empty
  // command list proves the older one was replaced.
  dot->node().SetActive(false);
  RunFrame(world, renderer);

  EXPECT_EQ(renderer.presentedFrames(), 2);
  EXPECT_EQ(renderer.lastFrame().frame, 2);
  EXPECT_TRUE(renderer.lastFrame().commands.empty());
  // The backend keeps the camera's aspect equal to its screen's, so conversions agree.
  EXPECT_EQ(camera->aspect(), 1080.f / 1920.f);
  EXPECT_EQ(renderer.lastFrame().camera.aspect, 1080.f / 1920.f);
  // The camera sits at the origin, so half a view width right and one orthographic size up is the
  // view's top-right corner.
  const Vec2 corner = camera->WorldToScreenPoint(
      {camera->view().viewSize().x / 2, camera->orthographicSize()}, renderer.screenSize());
  EXPECT_NEAR(corner.x, 1080.f, 1e-2f);
  EXPECT_NEAR(corner.y, 1920.f, 1e-2f);
}

TEST(HeadlessRendererTest, RefusesAScreenWithoutPixels) {
  // Must exist before the renderer, whose constructor logs the warning.
  LogCapture log;
  HeadlessRenderer renderer(0, 600);
  EXPECT_EQ(renderer.screenSize(),
            (Vec2{HeadlessRenderer::kDefaultWidth, HeadlessRenderer::kDefaultHeight}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "screen size 0x600 ignored"));
}

}  // namespace
}  // namespace engine
