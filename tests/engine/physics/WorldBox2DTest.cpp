// The box maths on its own: which world points a placed box contains, for aligned, rotated,
// scaled and skewed placements, with the boundary counted as inside.
#include "engine/physics/WorldBox2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct PointCase {
  Vec2 point;
  bool inside;
};

Mat4 Placement(Vec2 position, float degreesAboutZ = 0, Vec2 scale = {1, 1}) {
  return Mat4::TRS(Vec3(position), Quat::FromEuler({0, 0, degreesAboutZ}), {scale.x, scale.y, 1});
}

void ExpectPoints(const WorldBox2D& box, std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases)
    EXPECT_EQ(box.Contains(c.point), c.inside) << "point (" << c.point.x << ", " << c.point.y << ")";
}

TEST(WorldBox2D, AxisAlignedUnitTileIncludesItsEdgesAndCorners) {
  WorldBox2D tile = WorldBox2D::Place(Placement({2, 3}), {1, 1}, {0, 0});
  ExpectPoints(tile, {
                         {{2, 3}, true},         // centre
                         {{2.49f, 3.49f}, true},  // just inside a corner
                         {{2.5f, 3}, true},       // right edge
                         {{1.5f, 3.2f}, true},    // left edge
                         {{2, 2.5f}, true},       // bottom edge
                         {{2.5f, 3.5f}, true},    // corner
                         {{2.51f, 3}, false},
                         {{2, 3.51f}, false},
                         {{1.49f, 2.49f}, false},
                         {{0, 0}, false},
                     });
}

TEST(WorldBox2D, RotatedBoxIsTestedInItsOwnSpace) {
  // A 2x2 square turned 45 degrees: a diamond whose corners lie on the axes at sqrt(2).
  WorldBox2D diamond = WorldBox2D::Place(Placement({0, 0}, 45), {2, 2}, {0, 0});
  const float edge = std::sqrt(0.5f);  // middle of an edge, at distance 1 from the centre
  ExpectPoints(diamond, {
                            {{1.41f, 0}, true},      // near the right corner
                            {{0, -1.41f}, true},     // near the bottom corner
                            {{edge, edge}, true},    // on an edge
                            {{-edge, edge}, true},   // on another edge
                            {{1.43f, 0}, false},     // past the corner
                            {{0.72f, 0.72f}, false},  // just outside an edge
                            {{0.95f, 0.95f}, false},  // inside the unrotated square, not the diamond
                        });
}

TEST(WorldBox2D, SizeOffsetAndScaleCombine) {
  // A 2x1 box offset by (1, 0) locally, on a node at (10, 0) scaled by (2, 0.5) and turned 90
  // degrees: local x runs along world y. The centre lands at (10, 2); it spans 4 along world y
  // and 0.5 along world x.
  WorldBox2D box = WorldBox2D::Place(Placement({10, 0}, 90, {2, 0.5f}), {2, 1}, {1, 0});
  ExpectPoints(box, {
                        {{10, 2}, true},
                        {{10, 0}, true},       // one end of the long side
                        {{10, 4}, true},       // the other end
                        {{10.25f, 2}, true},   // the short side's edge
                        {{10, 4.02f}, false},
                        {{10.27f, 2}, false},
                        {{10, -0.02f}, false},
                    });
}

TEST(WorldBox2D, NonUniformScaleAboveARotationMakesAParallelogram) {
  // A parent scaled (2, 1) above a child turned 45 degrees: the unit square becomes a rhombus
  // with corners at (+-sqrt 2, 0) and (0, +-sqrt 0.5).
  Mat4 world = Placement({0, 0}, 0, {2, 1}) * Placement({0, 0}, 45);
  WorldBox2D rhombus = WorldBox2D::Place(world, {1, 1}, {0, 0});
  ExpectPoints(rhombus, {
                            {{1.4f, 0}, true},
                            {{0, 0.7f}, true},
                            {{1.45f, 0}, false},
                            {{0, 0.72f}, false},
                            {{0.75f, 0.4f}, false},  // inside the bounds, outside the rhombus
                        });
  EXPECT_NEAR(rhombus.bounds().max.x, std::sqrt(2.f), 1e-3f);
  EXPECT_NEAR(rhombus.bounds().max.y, std::sqrt(0.5f), 1e-3f);
}

TEST(WorldBox2D, BoxesWithoutAreaContainNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const WorldBox2D boxes[] = {
      WorldBox2D(),
      WorldBox2D::Place(Placement({0, 0}), {0, 1}, {0, 0}),
      WorldBox2D::Place(Placement({0, 0}, 0, {0, 1}), {1, 1}, {0, 0}),
      WorldBox2D::Place(Placement({nan, 0}), {1, 1}, {0, 0}),
  };
  for (const WorldBox2D& box : boxes) {
    EXPECT_FALSE(box.HasArea());
    EXPECT_FALSE(box.Contains({0, 0}));
  }
}

TEST(WorldBox2D, PointsThatAreNotFiniteAreOutside) {
  WorldBox2D tile = WorldBox2D::Place(Placement({0, 0}), {1, 1}, {0, 0});
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(tile.Contains({std::numeric_limits<float>::quiet_NaN(), 0}));
  EXPECT_FALSE(tile.Contains({0, inf}));
}

}  // namespace
}  // namespace engine
