/*
 * Checks the camera's conversions between world units, screen pixels and clip space for an
 * orthographic view that can be moved and rolled. View() builds each camera with the aspect of one
 * fixed screen, and the tests compare hand-worked pixels, round trips and the matrix path against
 * each other. Screen pixels count from the bottom left with y going up.
 */
#include "engine/render/CameraView.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr Vec2 kScreen{1280, 720};

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Size is half the view's height in world units: the default 5 shows 10 units on 720 pixels, or 72
// pixels per unit. Roll is in degrees.
CameraView View(Vec2 position, float roll, float size = 5.f) {
  CameraView v;
  v.orthographicSize = size;
  v.aspect = kScreen.x / kScreen.y;
  v.position = position;
  v.roll = roll;
  return v;
}

TEST(CameraViewTest, UnrolledViewMapsItsEdgesToTheScreenEdges) {
  const CameraView view = View({10, -2}, 0);
  EXPECT_EQ(view.viewSize(), (Vec2{10.f * 16.f / 9.f, 10.f}));
  ExpectNear(view.WorldToScreen({10, -2, 7}, kScreen), {640, 360});
  ExpectNear(view.WorldToScreen({10, 3}, kScreen), {640, 720});  // top edge: size above centre
  // Half a view width left of the centre and 5 units below y = -2 is the bottom-left corner.
  ExpectNear(view.WorldToScreen({10 - view.viewSize().x / 2, -7}, kScreen), {0, 0});
}

TEST(CameraViewTest, RollingTheCameraTurnsTheWorldTheOtherWay) {
  // Rolled 90 degrees counter-clockwise, the camera's right points along world +y.
  const CameraView view = View({0, 0}, 90);
  // World +y is now the camera's right, so one unit moves the point 72 pixels right; world +x
  // becomes the camera's down.
  ExpectNear(view.WorldToScreen({0, 1}, kScreen), {640 + 72, 360});
  ExpectNear(view.WorldToScreen({1, 0}, kScreen), {640, 360 - 72});
}

TEST(CameraViewTest, ScreenToWorldUndoesWorldToScreen) {
  struct Case {
    Vec2 position;
    float roll;
    float size;
  };
  const Case cases[] = {{{0, 0}, 0, 5}, {{3, -4}, 30, 5}, {{-1, 2}, 135, 2.5f}, {{0.5f, 0}, 270, 8}};
  const Vec3 points[] = {{0, 0}, {1.5f, -2}, {-7, 3}, {4, 4}};
  for (const Case& c : cases) {
    const CameraView view = View(c.position, c.roll, c.size);
    for (Vec3 p : points) {
      SCOPED_TRACE(testing::Message() << "roll " << c.roll << " point " << p.x << "," << p.y);
      const Vec3 back = view.ScreenToWorld(view.WorldToScreen(p, kScreen), kScreen);
      ExpectNear(back.xy(), p.xy());
      EXPECT_EQ(back.z, 0.f);
    }
  }
}

TEST(CameraViewTest, ClipSpaceAgreesWithScreenPixels) {
  const CameraView view = View({2, 1}, 30, 4);
  for (Vec3 p : {Vec3{0, 0}, Vec3{3, -2}, Vec3{-5, 4}}) {
    const Vec3 clip = view.WorldToClip().TransformPoint(p);
    // Clip coordinates run from -1 to 1, so a clip x of 0 becomes pixel 640.
    const Vec2 fromClip{(clip.x + 1) * 0.5f * kScreen.x, (clip.y + 1) * 0.5f * kScreen.y};
    ExpectNear(fromClip, view.WorldToScreen(p, kScreen), 1e-2f);
    EXPECT_EQ(clip.z, 0.f);
  }
}

TEST(CameraViewTest, AViewOrScreenWithoutHeightMapsToTheCentre) {
  const CameraView flat = View({3, 4}, 45, 0.f);
  ExpectNear(flat.WorldToScreen({10, 10}, kScreen), {640, 360});
  // With no extent to scale by, every pixel maps back to the camera's own position instead of
  // dividing by zero.
  EXPECT_EQ(flat.ScreenToWorld({0, 0}, kScreen), (Vec3{3, 4}));
  EXPECT_EQ(View({3, 4}, 0).ScreenToWorld({5, 5}, {0, 0}), (Vec3{3, 4}));
}

}  // namespace
}  // namespace engine
