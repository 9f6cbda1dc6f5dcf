#include "engine/render/TrailPath.h"

#include <gtest/gtest.h>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

std::vector<double> Times(const TrailPath& path) {
  std::vector<double> times;
  for (const TrailPoint& p : path.points()) times.push_back(p.time);
  return times;
}

TEST(TrailPathTest, PointsOlderThanTheLifetimeAreDropped) {
  // Frames of exactly 0.25 s; a point lives one second.
  TrailPath path;
  for (int frame = 1; frame <= 6; ++frame) {
    const double now = 0.25 * frame;
    path.DropOlderThan(now, 1.f);
    path.Record({static_cast<float>(frame), 0}, now, 0.1f);
  }
  // At 1.5 s the point of 0.25 s (age 1.25) is gone; the one of 0.5 s (age exactly 1) stays.
  EXPECT_EQ(Times(path), (std::vector<double>{0.5, 0.75, 1.0, 1.25, 1.5}));
  path.DropOlderThan(1.75, 1.f);
  EXPECT_EQ(Times(path), (std::vector<double>{0.75, 1.0, 1.25, 1.5}));
  path.DropOlderThan(100, 1.f);
  EXPECT_EQ(path.size(), 0u);
}

TEST(TrailPathTest, SmallMovesAddNoPointAndASecondSampleInAFrameMovesTheNewest) {
  TrailPath path;
  path.Record({0, 0}, 0.0, 0.5f);
  path.Record({0.4f, 0}, 0.1, 0.5f);  // closer than 0.5: ignored
  path.Record({0.5f, 0}, 0.2, 0.5f);  // exactly the minimum distance: kept
  path.Record({0.6f, 0}, 0.2, 0.5f);  // same time: moves the newest point
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path.points()[0].position, (Vec3{0, 0}));
  EXPECT_EQ(path.points()[1].position, (Vec3{0.6f, 0}));
  EXPECT_EQ(path.points()[1].time, 0.2);
}

TEST(TrailPathTest, StripWidthsAndColoursFollowTheAgeOfEachPoint) {
  TrailPath path;
  path.Record({0, 0}, 0.0, 0);
  path.Record({1, 0}, 0.5, 0);
  path.Record({2, 0}, 1.0, 0);
  TrailPath::Style style{1.f, 2.f, 0.f, Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
  TrailStrip strip;
  path.BuildStrip(1.0, style, strip);
  EXPECT_EQ(strip.points, (std::vector<Vec3>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(strip.widths, (std::vector<float>{0.f, 1.f, 2.f}));
  EXPECT_EQ(strip.colors[0].a, 0.f);
  EXPECT_EQ(strip.colors[1].a, 0.5f);
  EXPECT_EQ(strip.colors[2].a, 1.f);
}

}  // namespace
}  // namespace engine
