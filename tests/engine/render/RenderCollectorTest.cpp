/*
 * Checks how a world's sprites, trails and camera are turned into one sorted draw list per frame.
 * The fixture's Step() runs a whole frame and then collects into a single DrawList that is reused,
 * so the tests change nodes and renderers, step, and read the list back by node name or index.
 * Sorting, visibility, transforms, materials, camera choice and trail ageing are each tested on
 * their own. Ages in the trail tests depend on the exact frame lengths passed in.
 */
#include "engine/render/RenderCollector.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

using namespace shader_property;

class RenderCollectorTest : public testing::Test {
 protected:
  // One frame of exactly `dt` seconds, then the frame's draw list.
  const DrawList& Step(float dt = 0.25f) {
    // The list is collected after EndFrame, so it shows the state in which the frame left the
    // world.
    world.BeginFrame(dt);
    world.RunUpdates();
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
    collector.Collect(world, frame);
    // This is the fixture's own list, and the next Step() refills it; finish with a command
    // pointer from Find() before stepping again.
    return frame;
  }

  // Equal layers and orders are drawn in creation order, so the order of calls to this helper
  // matters to the expected names. All sprites share one image.
  Ref<SpriteRenderer> AddSprite(const std::string& name, int layer = 0, int order = 0,
                                Node* parent = nullptr) {
    auto renderer = world.CreateNode(name, parent)->AddComponent<SpriteRenderer>(whiteSquare);
    renderer->SetSortingLayer(layer);
    renderer->SetSortingOrder(order);
    return renderer;
  }

  World world;
  RenderCollector collector;
  DrawList frame;
  // 100 x 100 pixels at 100 pixels per unit: one world unit square.
  std::shared_ptr<Sprite> whiteSquare =
      Sprite::FromTexture(Texture::Solid("white", 100, 100, Color::White()));
};

using Names = std::vector<std::string>;

// The layer outweighs the order: "back" comes first despite order 10 and "ui" last despite -5.
// Within layer 0, order 1 gives b, d and order 3 gives a, c.
TEST_F(RenderCollectorTest, DrawsByLayerThenOrderThenCreation) {
  AddSprite("ui", 2, -5);
  AddSprite("back", -1, 10);
  AddSprite("a", 0, 3);
  AddSprite("b", 0, 1);
  AddSprite("c", 0, 3);  // ties with "a": made later, drawn later
  AddSprite("d", 0, 1);
  EXPECT_EQ(Step().NodeNames(), (Names{"back", "b", "d", "a", "c", "ui"}));
}

TEST_F(RenderCollectorTest, CreationOrderHoldsAcrossDisableAndEnable) {
  auto first = AddSprite("first");
  AddSprite("second");
  first->SetEnabled(false);
  EXPECT_EQ(Step().NodeNames(), (Names{"second"}));
  first->SetEnabled(true);  // joins the registry again, but keeps its place
  EXPECT_EQ(Step().NodeNames(), (Names{"first", "second"}));
}

TEST_F(RenderCollectorTest, HiddenRenderersAreNotDrawn) {
  AddSprite("shown");
  AddSprite("inactive node")->node().SetActive(false);
  AddSprite("disabled")->SetEnabled(false);
  AddSprite("no sprite")->SetSprite(nullptr);
  // The child's own node stays active and its renderer enabled; only the ancestor hides it, so
  // switching the parent on again is enough to show it.
  auto parent = world.CreateNode("inactive parent");
  AddSprite("under inactive parent", 0, 0, parent.get());
  parent->SetActive(false);
  auto destroyed = AddSprite("destroyed");
  world.Destroy(destroyed);
  auto destroyedNode = AddSprite("destroyed node");
  world.Destroy(&destroyedNode->node());

  EXPECT_EQ(Step().NodeNames(), (Names{"shown"}));
  parent->SetActive(true);
  EXPECT_EQ(Step().NodeNames(), (Names{"shown", "under inactive parent"}));
}

TEST_F(RenderCollectorTest, WorldMatrixComesFromTheHierarchy) {
  auto parent = world.CreateNode("parent");
  parent->SetLocalPosition({2, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 1});
  auto child = AddSprite("child", 0, 0, parent.get());
  child->node().SetLocalPosition({1, 0, 0});

  const DrawCommand* command = Step().Find("child");
  ASSERT_NE(command, nullptr);
  // The matrices are compared exactly, as the command should carry the node's matrix itself and
  // not one worked out another way.
  const Mat4& expected = child->node().localToWorld();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(command->world.m[c][r], expected.m[c][r]);

  // The child sits at (2, 2); its 1x1 quad is doubled and turned a quarter: the image's
  // bottom-left corner ends up at (3, 1).
  const auto corners = command->WorldCorners();
  // The corner (-0.5, -0.5) is doubled to (-1, -1), turned to (1, -1) and moved by (2, 2), which
  // gives (3, 1). Corner 2 is the opposite one and goes from (0.5, 0.5) to (1, 3).
  EXPECT_NEAR(corners[0].x, 3.f, 1e-5f);
  EXPECT_NEAR(corners[0].y, 1.f, 1e-5f);
  EXPECT_NEAR(corners[2].x, 1.f, 1e-5f);
  EXPECT_NEAR(corners[2].y, 3.f, 1e-5f);
}

TEST_F(RenderCollectorTest, CommandCarriesTheRenderersLookAndEffectiveProperties) {
  auto shine = Material::Create("Dot", shader_name::kSpritesShine);
  shine->SetColor(kColor, Color(0, 0, 1));
  shine->SetFloat(kShininess, 0.25f);
  auto plain = AddSprite("plain");
  plain->SetSharedMaterial(shine);
  auto tinted = AddSprite("tinted");
  tinted->SetSharedMaterial(shine);
  // The renderer's tint travels in the command's own colour field and does not replace the
  // material's colour property, which stays blue below.
  tinted->SetColor(Color(1, 0, 0, 0.5f));
  tinted->SetFlipX(true);
  MaterialPropertyBlock block;
  block.SetFloat(kShininess, 1.f);
  tinted->SetPropertyBlock(block);

  Step();
  const DrawCommand* a = frame.Find("plain");
  const DrawCommand* b = frame.Find("tinted");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->material, shine);
  EXPECT_EQ(a->properties.GetFloat(kShininess), 0.25f);
  EXPECT_EQ(b->properties.GetFloat(kShininess), 1.f);  // the block wins
  EXPECT_EQ(b->properties.GetColor(kColor), Color(0, 0, 1));
  EXPECT_EQ(b->color, Color(1, 0, 0, 0.5f));
  EXPECT_TRUE(b->flipX);
  EXPECT_FALSE(b->flipY);
  EXPECT_EQ(b->sprite, whiteSquare);
}

TEST_F(RenderCollectorTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
  auto first = AddSprite("first");
  auto second = AddSprite("second");
  // Asking for material() gives this renderer its own instance, so the green reaches neither the
  // second sprite nor the shared default.
  first->material()->SetColor(Color(0, 1, 0));
  Step();
  EXPECT_EQ(frame.Find("first")->properties.GetColor(kColor), Color(0, 1, 0));
  EXPECT_EQ(frame.Find("first")->material->name(), "Sprites-Default (Instance)");
  EXPECT_EQ(frame.Find("second")->material, Material::DefaultSprite());
  EXPECT_EQ(Material::DefaultSprite()->color(), Color::White());
}

TEST_F(RenderCollectorTest, TheMainCameraGivesTheView) {
  auto other = world.CreateNode("Side Camera")->AddComponent<Camera>();
  // The greater depth must not win here: a camera named "Main Camera" is preferred before depth is
  // considered.
  other->SetDepth(10);
  auto main = world.CreateNode("Main Camera")->AddComponent<Camera>();
  main->SetOrthographicSize(3);
  main->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f));
  main->node().SetPosition({4, -1, -10});
  main->node().SetEulerAngles({0, 0, 30});

  Step();
  EXPECT_EQ(Camera::main(world), main);
  ASSERT_TRUE(frame.hasCamera);
  EXPECT_EQ(frame.camera.orthographicSize, 3.f);
  EXPECT_EQ(frame.camera.background, Color(0.1f, 0.2f, 0.3f));
  EXPECT_NEAR(frame.camera.position.x, 4.f, 1e-5f);
  EXPECT_NEAR(frame.camera.position.y, -1.f, 1e-5f);
  EXPECT_NEAR(frame.camera.roll, 30.f, 1e-3f);
}

TEST_F(RenderCollectorTest, ACameraRefusesASizeOrAspectWithoutExtent) {
  auto camera = world.CreateNode("Main Camera")->AddComponent<Camera>();
  LogCapture log;
  // Refused values leave the old ones in place, here the defaults of 5 and 16 / 9, and each
  // refusal logs one warning.
  camera->SetOrthographicSize(0);
  camera->SetAspect(-1);
  EXPECT_EQ(camera->orthographicSize(), 5.f);
  EXPECT_EQ(camera->aspect(), 16.f / 9.f);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Camera 'Main Camera': orthographic size ignored"));
}

TEST_F(RenderCollectorTest, CameraChoiceFallsBackFromFlagToNameToDepth) {
  auto byName = world.CreateNode("Main Camera")->AddComponent<Camera>();
  auto flagged = world.CreateNode("Gameplay")->AddComponent<Camera>();
  flagged->SetMain(true);
  auto deep = world.CreateNode("Overlay")->AddComponent<Camera>();
  deep->SetDepth(5);

  EXPECT_EQ(Camera::main(world), flagged);
  // A disabled camera is passed over even when flagged, so the choice moves on to the name.
  flagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), byName);
  byName->node().SetActive(false);
  // Camera::main stops at flag and name. Only ChooseCamera goes on to depth, which is why the
  // overlay is found there and not here.
  EXPECT_EQ(Camera::main(world), nullptr);
  EXPECT_EQ(RenderCollector::ChooseCamera(world), deep.get());
  deep->SetEnabled(false);
  Step();
  EXPECT_FALSE(frame.hasCamera);
}

TEST_F(RenderCollectorTest, ATrailFollowsItsNodeAndAgesWithGameTime) {
  auto mover = world.CreateNode("comet");
  auto trail = mover->AddComponent<TrailRenderer>();
  trail->SetTime(1.f);
  trail->SetStartWidth(0.5f);
  trail->SetEndWidth(0.f);
  trail->SetMinVertexDistance(0.f);

  // Frames of exactly 0.25 s; the node moves one unit per frame, after the trail's Update.
  for (int i = 1; i <= 6; ++i) {
    // The frame is written out instead of calling Step() because the node has to move between the
    // updates and EndFrame. Quarter seconds are exact in binary, which matters for the point that
    // is exactly one second old.
    world.BeginFrame(0.25f);
    world.RunUpdates();
    mover->SetPosition({static_cast<float>(i), 0, 0});
    world.EndFrame();
    collector.Collect(world, frame);
  }
  // At 1.5 s the points stamped 0.5 s .. 1.5 s are left (one exactly a second old stays). Each
  // holds where its node ended that frame: the collector's sample moved the Update's one.
  ASSERT_EQ(frame.trails.size(), 1u);
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0].kind, DrawKind::Trail);
  // A trail command holds an index into frame.trails, where the points and widths are kept.
  EXPECT_EQ(frame.commands[0].trail, 0);
  const TrailStrip& strip = frame.trails[0];
  EXPECT_EQ(strip.points, (std::vector<Vec3>{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
  // Points run from oldest to newest, so the front is the tail with the end width and the back is
  // at the node with the start width.
  EXPECT_EQ(strip.widths.front(), 0.f);
  EXPECT_EQ(strip.widths.back(), 0.5f);

  trail->SetEmitting(false);
  Step(0.5f);  // at 2.0 s only the points of 1.0 s and later are left, and none is added
  EXPECT_EQ(trail->positionCount(), 3u);
  // Emission is still off, so the following step adds no new point and the trail leaves the list
  // altogether.
  trail->Clear();
  EXPECT_TRUE(Step().trails.empty());
}

TEST_F(RenderCollectorTest, TrailsAndSpritesShareOneDrawOrder) {
  AddSprite("front", 1);
  auto trailNode = world.CreateNode("trail");
  auto trail = trailNode->AddComponent<TrailRenderer>();
  trail->SetMinVertexDistance(0.f);
  AddSprite("back", -1);
  // Gives the trail a frame at the origin before the node moves, so that it has a length to draw
  // in the second one.
  Step();
  trailNode->SetPosition({1, 0, 0});
  EXPECT_EQ(Step().NodeNames(), (Names{"back", "trail", "front"}));
}

TEST_F(RenderCollectorTest, AWorldWithoutRenderersDrawsNothing) {
  Step();
  // The frame number is filled in even when there is nothing to draw, and the first frame is 1.
  EXPECT_EQ(frame.frame, 1);
  EXPECT_FALSE(frame.hasCamera);
  EXPECT_TRUE(frame.commands.empty());
}

}  // namespace
}  // namespace engine
