// With a camera, the draw list holds only the sprites whose box meets the view: the others are
// culled before sorting, so a frame costs what is on screen. Sprites that move, change sprite,
// or are seen by a moved or rolled camera are judged where they are in that frame.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// A camera at the origin seeing 8 x 4 world units (x in [-4, 4], y in [-2, 2]).
class SpriteCullingTest : public testing::Test {
 protected:
  SpriteCullingTest() {
    camera = world.CreateNode(Camera::kMainCameraName)->AddComponent<Camera>();
    camera->SetOrthographicSize(2);
    camera->SetAspect(2);
  }

  const DrawList& Frame() {
    world.BeginFrame(1.f / 60.f);
    world.RunUpdates();
    world.EndFrame();
    collector.Collect(world, frame);
    return frame;
  }

  // A sprite of one world unit square centred at (x, y).
  Ref<SpriteRenderer> Sprite(const std::string& name, float x, float y, int order = 0) {
    auto node = world.CreateNode(name);
    node->SetLocalPosition({x, y, 0});
    auto renderer = node->AddComponent<SpriteRenderer>(unit);
    renderer->SetSortingOrder(order);
    return renderer;
  }

  World world;
  Ref<Camera> camera;
  RenderCollector collector;
  DrawList frame;
  std::shared_ptr<engine::Sprite> unit = engine::Sprite::FromTexture(Texture::Solid("unit", 100, 100, Color::White()));
  std::shared_ptr<engine::Sprite> wide = engine::Sprite::FromTexture(Texture::Solid("wide", 2000, 100, Color::White()));
};

TEST_F(SpriteCullingTest, SpritesWhollyOutsideTheViewAreNotListedThosePartlyInsideAre) {
  Sprite("centre", 0, 0, 3);
  Sprite("right edge", 4.4f, 0, 1);   // half a unit wide: reaches x = 3.9
  Sprite("right out", 4.6f, 0);       // starts at x = 4.1
  Sprite("top corner", 4.4f, 2.4f, 2);
  Sprite("below", 0, -2.6f);
  Sprite("far", 1000, 1000);
  Sprite("left edge", -4.5f, 1.5f, 0);  // touches x = -4 exactly
  EXPECT_EQ(Frame().NodeNames(), (Names{"left edge", "right edge", "top corner", "centre"}));
}

TEST_F(SpriteCullingTest, MovesSpriteChangesAndCameraMovesAreSeenInTheNextFrame) {
  auto mover = Sprite("mover", 10, 0);
  auto parent = world.CreateNode("parent");
  parent->SetLocalPosition({0, 10, 0});
  auto child = Sprite("child", 0, 0);
  child->node().SetParent(parent.get(), false);
  auto grower = Sprite("grower", 12, 0);
  EXPECT_TRUE(Frame().NodeNames().empty());

  mover->node().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(Frame().NodeNames(), (Names{"mover"}));
  parent->SetLocalPosition({0, 1, 0});  // moves the child with it
  EXPECT_EQ(Frame().NodeNames(), (Names{"mover", "child"}));
  grower->SetSprite(wide);  // 20 units wide: reaches back to x = 2
  EXPECT_EQ(Frame().NodeNames(), (Names{"mover", "child", "grower"}));
  grower->node().SetLocalScale({0.1f, 1, 1});
  EXPECT_EQ(Frame().NodeNames(), (Names{"mover", "child"}));

  camera->node().SetLocalPosition({12, 0, -10});
  EXPECT_EQ(Frame().NodeNames(), (Names{"grower"}));
  camera->node().SetLocalPosition({0, 0, -10});
  // Rolled a quarter turn, the view is 4 wide and 8 tall: (0, 3.5) shows, (3.5, 0) does not.
  camera->node().SetLocalEulerAngles({0, 0, 90});
  mover->node().SetLocalPosition({3.5f, 0, 0});
  child->node().SetLocalPosition({0, 2.5f, 0});
  EXPECT_EQ(Frame().NodeNames(), (Names{"child"}));
}

TEST_F(SpriteCullingTest, DisabledDestroyedAndSpritelessRenderersStayOut) {
  auto disabled = Sprite("disabled", 0, 0);
  auto doomed = Sprite("doomed", 0, 0);
  auto empty = Sprite("empty", 0, 0);
  empty->SetSprite(nullptr);
  disabled->SetEnabled(false);
  world.Destroy(&doomed->node());
  EXPECT_TRUE(Frame().NodeNames().empty());
  disabled->SetEnabled(true);
  empty->SetSprite(unit);
  EXPECT_EQ(Frame().NodeNames(), (Names{"disabled", "empty"}));
}

TEST_F(SpriteCullingTest, WithoutACameraEverySpriteIsListed) {
  Sprite("near", 0, 0);
  Sprite("far", 1000, 0);
  world.Destroy(&camera->node());
  Frame();
  EXPECT_FALSE(frame.hasCamera);
  EXPECT_EQ(frame.NodeNames(), (Names{"near", "far"}));
}

TEST_F(SpriteCullingTest, AFrameOfManySpritesListsOnlyTheViewsFew) {
  for (int i = 0; i < 20000; ++i) Sprite("tile", static_cast<float>(i % 200) * 1.5f - 150, static_cast<float>(i / 200) * 1.5f - 75);
  Frame();
  // About 6 x 3 of them are in the 8 x 4 view, none of the rest.
  EXPECT_GT(frame.commands.size(), 10u);
  EXPECT_LT(frame.commands.size(), 40u);
  for (const DrawCommand& command : frame.commands) {
    const Vec3 at = command.world.Translation();
    EXPECT_LE(std::abs(at.x), 4.5f);
    EXPECT_LE(std::abs(at.y), 2.5f);
  }
}

}  // namespace
}  // namespace engine
