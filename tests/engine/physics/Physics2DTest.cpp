// Point queries over colliders living on nodes: where boxes are found as their nodes and parents
// move, which layers a mask lets through, the order of results, and which colliders are out of
// reach (disabled, inactive, destroyed).
#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"

namespace engine {
namespace {

constexpr float kDt = 1.f / 60.f;

// The members depend on their order of declaration: the world must exist before the service is
// added to it, and the layer numbers are looked up in that service. The world owns the Physics2D,
// and the fixture keeps a reference.
class Physics2DTest : public ::testing::Test {
 protected:
  World world;
  Physics2D& physics =
      world.AddService(std::make_unique<Physics2D>(Physics2DSettings{.layers = {"Floor", "Player"}}));
  const int floorLayer = physics.NameToLayer("Floor");
  const int playerLayer = physics.NameToLayer("Player");

  // The position is local to the parent when there is one. The default settings give a box of size
  // (1, 1) on layer 0 without an offset, which the coordinates in the tests count on.
  Ref<BoxCollider2D> AddBox(const std::string& name, Vec2 position, BoxCollider2DSettings box = {},
                            Node* parent = nullptr) {
    Ref<Node> node = world.CreateNode(name, parent);
    node->SetLocalPosition(Vec3(position));
    return node->AddComponent<BoxCollider2D>(box);
  }

  // Names of the colliders' nodes at a point, in the order the query returns them.
  std::vector<std::string> NamesAt(Vec2 point, LayerMask mask = LayerMask::Everything()) {
    std::vector<std::string> names;
    for (const Ref<BoxCollider2D>& c : physics.OverlapPointAll(point, mask)) names.push_back(c->name());
    return names;
  }

  bool FoundAt(Vec2 point) { return physics.OverlapPoint(point) != nullptr; }

  // Runs one whole frame without making a query. Tests that must ask something in the middle of a
  // frame call BeginFrame and EndFrame themselves.
  void StepFrame() {
    world.BeginFrame(kDt);
    world.RunUpdates();
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
  }

  using Names = std::vector<std::string>;
};

// --- where boxes are ---------------------------------------------------------------------------

TEST_F(Physics2DTest, TilesOnAPathAreFoundOnlyAtTheirOwnPlace) {
  // Each tile reaches half a unit from its centre, edges included: Tile3 covers x from 2.5 to 3.5,
  // so x = 2.5 also belongs to Tile2, while 4.6 lies past Tile4's edge at 4.5.
  for (int i = 0; i < 5; ++i) AddBox("Tile" + std::to_string(i), {static_cast<float>(i), 0});
  EXPECT_EQ(NamesAt({3, 0.2f}), Names{"Tile3"});
  EXPECT_EQ(NamesAt({0, -0.5f}), Names{"Tile0"});
  EXPECT_EQ(NamesAt({2.5f, 0}), (Names{"Tile2", "Tile3"}));  // the shared edge belongs to both
  EXPECT_EQ(NamesAt({4.6f, 0}), Names{});
  EXPECT_EQ(NamesAt({1, 0.51f}), Names{});
}

TEST_F(Physics2DTest, ColliderFollowsRotationScaleAndOffsetOfItsNodeAndParents) {
  // Parent at (10, 0) scaled (2, 1); the child turned 45 degrees: its unit box becomes a rhombus
  // centred on (10, 0), reaching sqrt 2 along x and sqrt 0.5 along y.
  Ref<Node> parent = world.CreateNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 1, 1});
  Ref<BoxCollider2D> rhombus = AddBox("Rhombus", {0, 0}, {}, parent.get());
  rhombus->node().SetLocalEulerAngles({0, 0, 45});

  struct Case {
    Vec2 point;
    bool found;
  };
  // A point is inside when |x - 10| / 1.414 + |y| / 0.707 is at most 1. For (10.75, 0.4) this is
  // 0.53 + 0.57 = 1.10: outside the rhombus though inside its bounding rectangle, so a test of
  // bounds alone would fail here.
  const Case cases[] = {{{10, 0}, true},     {{11.4f, 0}, true},    {{10, 0.7f}, true},
                        {{11.45f, 0}, false}, {{10, 0.72f}, false}, {{10.75f, 0.4f}, false}};
  for (const Case& c : cases) EXPECT_EQ(FoundAt(c.point), c.found) << c.point.x << ", " << c.point.y;

  // An offset is in the node's local units: (0.5, 0) under a scale of 2 is one world unit.
  Ref<Node> wide = world.CreateNode("Wide");
  wide->SetLocalPosition({0, 5, 0});
  wide->SetLocalScale({2, 2, 1});
  wide->AddComponent<BoxCollider2D>(BoxCollider2DSettings{.size = {1, 1}, .offset = {0.5f, 0}});
  // The box is 2 wide and centred on x = 1, so it covers 0 to 2. Without the offset it would cover
  // -1 to 1 and both checks would fail.
  EXPECT_EQ(NamesAt({1.99f, 5}), Names{"Wide"});
  EXPECT_EQ(NamesAt({-0.01f, 5}), Names{});
}

TEST_F(Physics2DTest, BoxLargerThanTheGridLimitIsFoundAnywhereInside) {
  AddBox("Backdrop", {0, 0}, {.size = {200, 200}});
  // A box this large is kept out of the grid, on a list that is checked directly.
  EXPECT_EQ(physics.checkedListSize(), 1u);
  EXPECT_EQ(NamesAt({-99, 99}), Names{"Backdrop"});
  EXPECT_EQ(NamesAt({101, 0}), Names{});
}

TEST_F(Physics2DTest, PointsFarAwayOrNotFiniteAreHandled) {
  // 3e9 is beyond the range of a 32-bit int, so a grid cell cannot be found by a plain conversion.
  // Floats of this size are 256 apart, so the half-unit extent is lost in rounding and only the
  // exact centre is asked for.
  AddBox("FarTile", {3e9f, -3e9f});
  EXPECT_EQ(NamesAt({3e9f, -3e9f}), Names{"FarTile"});
  // Converting NaN or infinity to an integer is undefined in C++, so such points must give an
  // empty result before any cell is worked out.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(NamesAt({nan, 0}), Names{});
  EXPECT_EQ(NamesAt({0, std::numeric_limits<float>::infinity()}), Names{});
}

// --- layers and masks --------------------------------------------------------------------------

TEST_F(Physics2DTest, MaskLetsThroughOnlyItsLayers) {
  // All three boxes share one place, so nothing but the mask can tell them apart. Scenery is given
  // no layer and so answers to "Default".
  AddBox("Floor", {0, 0}, {.layer = floorLayer});
  AddBox("Player", {0, 0}, {.layer = playerLayer});
  AddBox("Scenery", {0, 0});
  EXPECT_EQ(NamesAt({0, 0}, physics.GetMask({"Floor"})), Names{"Floor"});
  EXPECT_EQ(NamesAt({0, 0}, physics.GetMask({"Player", "Default"})), (Names{"Player", "Scenery"}));
  EXPECT_EQ(NamesAt({0, 0}), (Names{"Floor", "Player", "Scenery"}));
  EXPECT_EQ(NamesAt({0, 0}, LayerMask::Nothing()), Names{});
}

TEST_F(Physics2DTest, MaskOfAnUnknownLayerFindsNothingAndSaysWhy) {
  AddBox("Floor", {0, 0}, {.layer = floorLayer});
  LogCapture log;
  // A misspelled name must not widen the mask to everything: the result is empty, and the warning
  // lists the names that would have worked.
  EXPECT_EQ(NamesAt({0, 0}, physics.GetMask({"Flor"})), Names{});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer is named 'Flor'; known layers: Default, Floor, Player"));
}

TEST_F(Physics2DTest, ChangingLayerSizeOrOffsetTakesEffectAtOnce) {
  // No frame passes between the changes and the queries, so the setters themselves must bring the
  // physics up to date. Size 4 reaches x = 2; with the offset of 10 the box covers 8 to 12.
  Ref<BoxCollider2D> box = AddBox("Box", {0, 0});
  box->SetLayer(floorLayer);
  EXPECT_EQ(NamesAt({0, 0}, physics.GetMask({"Default"})), Names{});
  EXPECT_EQ(NamesAt({0, 0}, physics.GetMask({"Floor"})), Names{"Box"});
  box->SetSize({4, 1});
  EXPECT_EQ(NamesAt({1.9f, 0}), Names{"Box"});
  box->SetOffset({10, 0});
  EXPECT_EQ(NamesAt({0, 0}), Names{});
  EXPECT_EQ(NamesAt({11.9f, 0}), Names{"Box"});
}

TEST_F(Physics2DTest, BadColliderValuesAreWarnedAboutAndIgnored) {
  Ref<BoxCollider2D> box = AddBox("Box", {0, 0});
  LogCapture log;
  box->SetLayer(32);
  box->SetSize({-1, 1});
  box->SetOffset({std::numeric_limits<float>::quiet_NaN(), 0});
  // Each refused call gives one warning and leaves the old value in place. The last query shows
  // that the NaN offset was not stored either.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "on 'Box': layer 32 does not exist"));
  EXPECT_EQ(box->layer(), 0);
  EXPECT_EQ(box->size(), (Vec2{1, 1}));
  EXPECT_EQ(NamesAt({0, 0}), Names{"Box"});
}

// --- order -------------------------------------------------------------------------------------

TEST_F(Physics2DTest, OverlappingBoxesComeInRegistrationOrder) {
  // Names not in alphabetical order, and boxes of different sizes, so no other order fits.
  AddBox("Middle", {0, 0}, {.size = {3, 3}});
  Ref<BoxCollider2D> first = AddBox("Zed", {0.2f, 0});
  AddBox("Alpha", {0, 0.2f}, {.size = {2, 2}});
  EXPECT_EQ(NamesAt({0.1f, 0.1f}), (Names{"Middle", "Zed", "Alpha"}));
  EXPECT_EQ(physics.OverlapPoint({0.1f, 0.1f})->name(), "Middle");

  // Enabling again counts as registering anew: the box goes to the end.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(NamesAt({0.1f, 0.1f}), (Names{"Middle", "Alpha", "Zed"}));

  // A box that starts moving keeps its place in the order.
  StepFrame();
  // Zed now covers x from -0.2 to 0.8 and still holds the query point. It is followed on the
  // checked list while the other two stay in the grid, so the query has to merge both sources by
  // registration order.
  first->node().SetLocalPosition({0.3f, 0, 0});
  StepFrame();
  EXPECT_EQ(NamesAt({0.1f, 0.1f}), (Names{"Middle", "Alpha", "Zed"}));
  EXPECT_EQ(physics.checkedListSize(), 1u);
}

TEST_F(Physics2DTest, NewColliderInAReusedSlotStillComesLast) {
  Ref<BoxCollider2D> gone = AddBox("Gone", {0, 0});
  AddBox("Stays", {0, 0});
  world.Destroy(gone);
  // The frame completes the destruction, which frees the slot before New is added. Ordering by
  // slot would then put New ahead of Stays.
  StepFrame();
  AddBox("New", {0, 0});
  EXPECT_EQ(NamesAt({0, 0}), (Names{"Stays", "New"}));
}

// --- movement ----------------------------------------------------------------------------------

TEST_F(Physics2DTest, MovedColliderIsFoundAtItsNewPlaceAndNotItsOldOne) {
  Ref<BoxCollider2D> tile = AddBox("Tile", {0, 0});
  StepFrame();
  EXPECT_TRUE(FoundAt({0, 0}));
  tile->node().SetLocalPosition({5, 0, 0});
  StepFrame();
  EXPECT_FALSE(FoundAt({0, 0}));
  EXPECT_TRUE(FoundAt({5, 0}));
}

TEST_F(Physics2DTest, ColliderThatLeftIsNotFoundAtItsOldPlaceInTheSameFrame) {
  Ref<BoxCollider2D> tile = AddBox("Tile", {0, 0});
  world.BeginFrame(kDt);
  EXPECT_TRUE(FoundAt({0, 0}));
  tile->node().SetLocalPosition({5, 0, 0});
  // The order of these two queries matters. This one looks at the old place, finds that the tile's
  // node has moved away, and so makes the next query succeed.
  EXPECT_FALSE(FoundAt({0, 0}));
  EXPECT_TRUE(FoundAt({5, 0}));  // it was caught leaving, so it is followed from now on
}

TEST_F(Physics2DTest, MovingColliderIsFoundWhereItIsAtTheMomentOfTheQuery) {
  // A player box that moves every frame, also between two queries of the same frame. Its first
  // move is seen by the next frame's sync; from then on it is followed query by query.
  Ref<BoxCollider2D> player = AddBox("Player", {0, 0});
  StepFrame();
  // The move is small enough for the box to go on covering the origin, yet it marks the player as
  // moving before the loop starts.
  player->node().SetLocalPosition({0, 0.1f, 0});
  StepFrame();
  EXPECT_TRUE(FoundAt({0, 0}));
  for (int frame = 1; frame <= 5; ++frame) {
    world.BeginFrame(kDt);
    const float x = static_cast<float>(frame) * 3;
    // The player is still at the last frame's place, 3 units back. After the move the same point
    // must hit and the old place must miss, all without a Sync call.
    EXPECT_FALSE(FoundAt({x, 0}));
    player->node().SetLocalPosition({x, 0, 0});
    EXPECT_TRUE(FoundAt({x, 0})) << "frame " << frame;
    EXPECT_FALSE(FoundAt({x - 3, 0}));
    world.EndFrame();
  }
}

TEST_F(Physics2DTest, ColliderFollowsAParentThatMoves) {
  Ref<Node> level = world.CreateNode("Level");
  AddBox("Tile", {1, 0}, {}, level.get());
  StepFrame();
  // Only the parent changes; the tile's own local position stays (1, 0). Watching local values
  // would miss this move.
  level->SetLocalEulerAngles({0, 0, 90});  // (1, 0) turns to (0, 1)
  StepFrame();
  EXPECT_EQ(NamesAt({0, 1}), Names{"Tile"});
  EXPECT_EQ(NamesAt({1, 0}), Names{});
}

TEST_F(Physics2DTest, ColliderThatStopsMovingGoesBackIntoTheGrid) {
  Ref<BoxCollider2D> tile = AddBox("Tile", {0, 0});
  StepFrame();
  tile->node().SetLocalPosition({2, 0, 0});
  StepFrame();
  EXPECT_TRUE(FoundAt({2, 0}));
  EXPECT_EQ(physics.checkedListSize(), 1u);
  // Each round is a still frame with one query. Once enough have passed, the tile leaves the
  // checked list, and the last query must find it through the grid at its new place.
  for (int i = 0; i < Physics2D::kStillSyncsBeforeResting; ++i) {
    StepFrame();
    physics.OverlapPoint({2, 0});
  }
  EXPECT_EQ(physics.checkedListSize(), 0u);
  EXPECT_TRUE(FoundAt({2, 0}));
}

TEST_F(Physics2DTest, SyncFindsARestingColliderMovedAfterTheFramesFirstQuery) {
  Ref<BoxCollider2D> tile = AddBox("Tile", {0, 0});
  world.BeginFrame(kDt);
  EXPECT_FALSE(FoundAt({7, 7}));
  tile->node().SetLocalPosition({7, 7, 0});
  // The first query looked at (7, 7), not at the tile's old place, so nothing has noticed the
  // move. Sync looks for moved colliders again within the same frame.
  physics.Sync();
  EXPECT_TRUE(FoundAt({7, 7}));
}

// --- out of reach --------------------------------------------------------------------------------

TEST_F(Physics2DTest, DisabledColliderIsNotFoundUntilEnabledAgain) {
  Ref<BoxCollider2D> tile = AddBox("Tile", {0, 0});
  tile->SetEnabled(false);
  EXPECT_FALSE(FoundAt({0, 0}));
  EXPECT_FALSE(tile->isRegistered());
  tile->SetEnabled(true);
  EXPECT_TRUE(FoundAt({0, 0}));
}

TEST_F(Physics2DTest, ColliderOnAnInactiveNodeOrUnderAnInactiveParentIsNotFound) {
  Ref<Node> group = world.CreateNode("Group");
  Ref<BoxCollider2D> child = AddBox("Child", {0, 0}, {}, group.get());
  Ref<BoxCollider2D> loose = AddBox("Loose", {0, 0});
  // Two ways of being inactive are covered: Loose through its own node, Child through its parent
  // while its own node stays active.
  loose->node().SetActive(false);
  EXPECT_EQ(NamesAt({0, 0}), Names{"Child"});
  group->SetActive(false);
  EXPECT_EQ(NamesAt({0, 0}), Names{});
  group->SetActive(true);
  loose->node().SetActive(true);
  EXPECT_EQ(NamesAt({0, 0}), (Names{"Child", "Loose"}));
}

TEST_F(Physics2DTest, DestroyedNodeIsNotFoundFromTheDestroyCallOn) {
  Ref<Node> level = world.CreateNode("Level");
  AddBox("Tile", {0, 0}, {}, level.get());
  Ref<BoxCollider2D> other = AddBox("Other", {0, 0});
  world.BeginFrame(kDt);
  world.Destroy(level);  // the parent: its child's collider goes too
  // The collider is hidden from queries as soon as Destroy is called, before the frame ends. The
  // count is checked only after EndFrame, when the removal is complete.
  EXPECT_EQ(NamesAt({0, 0}), Names{"Other"});
  world.EndFrame();
  EXPECT_EQ(NamesAt({0, 0}), Names{"Other"});
  EXPECT_EQ(physics.colliderCount(), 1u);

  world.Destroy(other);  // the component alone
  // This Destroy call is made between frames, and the collider must vanish from queries just as
  // promptly.
  EXPECT_EQ(NamesAt({0, 0}), Names{});
  StepFrame();
  EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(Physics2DTest, ReferenceFromAQueryReadsAsGoneAfterDestruction) {
  AddBox("Tile", {0, 0});
  Ref<BoxCollider2D> found = physics.OverlapPoint({0, 0});
  ASSERT_TRUE(found);
  world.Destroy(&found->node());
  StepFrame();
  // A Ref does not keep its target alive. It turns false after destruction, so a result held
  // across frames must be tested before use.
  EXPECT_FALSE(found);
}

// A plain TEST, because the fixture would add a Physics2D to the world. The log is captured before
// AddComponent, since that call gives the warning; the collider is still created, but stays
// unregistered.
TEST(Physics2DWiring, ColliderInAWorldWithoutPhysicsSaysHowToAddIt) {
  World world;
  LogCapture log;
  Ref<Node> node = world.CreateNode("Tile");
  Ref<BoxCollider2D> tile = node->AddComponent<BoxCollider2D>();
  EXPECT_FALSE(tile->isRegistered());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "BoxCollider2D on 'Tile' cannot be found by point queries"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "world.AddService(std::make_unique<Physics2D>())"));
}

}  // namespace
}  // namespace engine
