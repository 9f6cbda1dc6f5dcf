/*
 * Checks how a background sprite is scaled to fill the main camera's view, using a bare World
 * instead of a whole engine. Each test changes the camera or the component's switches, runs a
 * frame by hand and compares the node's local scale with the view size divided by the sprite size.
 */
#include "game/fx/ScaleBackground.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace pivot {
namespace {

class ScaleBackgroundTest : public testing::Test {
 protected:
  ScaleBackgroundTest() {
    auto cameraNode = world.CreateNode(engine::Camera::kMainCameraName);
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5);
    // With size 5 the view is 10 units high and 10 * 0.5625 = 5.625 wide, so the sprite needs
    // factors 5.625 / 4 = 1.40625 and 10 / 8 = 1.25.
    camera->SetAspect(1080.f / 1920.f);
    auto node = world.CreateNode("Background");
    // 400 x 800 pixels at 100 per unit: 4 x 8 world units.
    node->AddComponent<engine::SpriteRenderer>(
        engine::Sprite::FromTexture(engine::Texture::Solid("bg", 400, 800, engine::Color::White())));
    background = node->AddComponent<ScaleBackground>();
  }
  void Frame() {
    world.BeginFrame(1.f / 60.f);
    world.RunUpdates();
    world.EndFrame();
  }
  engine::Vec3 Scale() const { return background->node().localScale(); }

  // Declared first so that it is destroyed last, after the references into it.
  engine::World world;
  engine::Ref<engine::Camera> camera;
  engine::Ref<ScaleBackground> background;
};

TEST_F(ScaleBackgroundTest, StretchesToExactlyTheViewWithoutKeepingTheAspect) {
  background->KeepAspectRatio = false;
  Frame();
  EXPECT_EQ(Scale(), (engine::Vec3{1.40625f, 1.25f, 1}));
}

TEST_F(ScaleBackgroundTest, KeepingTheAspectCoversTheViewWithOneFactor) {
  Frame();
  // The larger of the two factors serves both axes; with 1.25 the sides would stay uncovered.
  EXPECT_EQ(Scale(), (engine::Vec3{1.40625f, 1.40625f, 1}));
  camera->SetOrthographicSize(10);  // a narrow screen, zoomed out: the height needs more
  camera->SetAspect(0.25f);
  Frame();
  // The view is now 20 high and 5 wide: 20 / 8 = 2.5 beats 5 / 4 = 1.25.
  EXPECT_EQ(Scale(), (engine::Vec3{2.5f, 2.5f, 1}));
}

TEST_F(ScaleBackgroundTest, AnUnchangedCameraSizeChangesNothingEvenIfTheScreenChanged) {
  background->KeepAspectRatio = false;
  Frame();
  // A square view would need 10 / 4 = 2.5 across, but only a changed orthographic size triggers a
  // new scale, even through the direct Resize call.
  camera->SetAspect(1.f);
  Frame();
  background->Resize(false);
  EXPECT_EQ(Scale(), (engine::Vec3{1.40625f, 1.25f, 1}));
}

TEST_F(ScaleBackgroundTest, FollowsAZoomOnlyWhenUpdatesAreOn) {
  background->KeepAspectRatio = false;
  Frame();
  background->ExecuteOnUpdate = false;
  camera->SetOrthographicSize(10);
  Frame();
  EXPECT_EQ(Scale(), (engine::Vec3{1.40625f, 1.25f, 1}));
  // The zoom missed while updates were off is caught up in the next frame, doubling both factors.
  background->ExecuteOnUpdate = true;
  Frame();
  EXPECT_EQ(Scale(), (engine::Vec3{2.8125f, 2.5f, 1}));
}

TEST_F(ScaleBackgroundTest, KeepsTheThirdScaleComponent) {
  background->node().SetLocalScale({3, 3, 7});
  background->KeepAspectRatio = false;
  Frame();
  EXPECT_EQ(Scale().z, 1.f);  // the component's own third component, never changed
}

}  // namespace
}  // namespace pivot
