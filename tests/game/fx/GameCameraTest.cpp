/*
 * Drives the game camera in a headless engine with frames of chosen length and compares the view
 * size, roll, position and flash overlay with values worked out by hand. A test starts an effect
 * by a call on the component or by setting its fields, then steps the engine, and only those steps
 * move the effect forward. Most cases use CameraRig, which first lets the opening zoom run out so
 * that it cannot mix with the effect under test. The last test builds the camera through its
 * registered template and checks what reaches the renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/render/Camera.h"
#include "game/fx/CameraTemplate.h"
#include "game/fx/GameCamera.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::Vec3;
using gametest::GameTestEngine;

namespace {

// Divides the effects' durations into whole steps: a 0.2 s pulse takes 4, a 0.5 s roll 10, a
// one-second glide 20 and the 10 s zoom 200.
constexpr float kDt = 0.05f;
constexpr float kTolerance = 1e-4f;

// The play scene's camera node from its template, past its first frames, so the opening of the
// view from size 0 is over and every change below starts from rest.
struct CameraRig {
  explicit CameraRig(const char* name) : e(name) {
    camera = BuildGameCamera(e.world(), PlaceholderCameraContent());
    Settle();
  }
  // Ten steps are 0.5 s, well past the 0.2 s in which the view opens.
  void Settle() { e.Step(10, kDt); }
  float size() { return camera->camera->orthographicSize(); }
  engine::Vec3 position() { return camera->node().position(); }
  bool flashShown() { return camera->flashBG->node().activeSelf(); }
  float flashAlpha() { return camera->flashBG->color().a; }

  // Must stay declared before the camera reference: members are built in this order and destroyed
  // in reverse, so the engine outlives the reference into its world.
  GameTestEngine e;
  engine::Ref<GameCamera> camera;
};

// Angle in radians. Neither vector may have zero length, since the dot product is divided by both
// lengths.
float AngleBetween(Vec3 a, Vec3 b) {
  float c = Vec3::Dot(a, b) / (a.Length() * b.Length());
  // Rounding can push the cosine of nearly parallel vectors just past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(c, -1.f, 1.f));
}

}  // namespace

TEST(GameCamera, NewComponentHoldsTheDefaults) {
  GameCamera c;
  EXPECT_EQ(c.pulsemagnitude, 0.2f);
  EXPECT_EQ(c.camsize, 5.f);
  EXPECT_EQ(c.pulsedur, 0.2f);
  // The target size is still 0 although camsize is 5; it is filled in at start, which a bare
  // component has not had.
  EXPECT_EQ(c.tosize, 0.f);
  EXPECT_EQ(c.fromsize, 0.f);
  EXPECT_EQ(c.timer(), 0.f);
  EXPECT_EQ(c.Camspeed(), 0.f);
  EXPECT_EQ(c.col, engine::Color::Clear());
  EXPECT_TRUE(c.doAnimation);
}

TEST(GameCamera, WithoutACameraOnItsNodeItSaysSoOnceAndStaysIdle) {
  GameTestEngine e("camera_none");
  engine::LogCapture log;
  auto node = e.world().CreateNode("Camera");
  // Differs from the topos set below, so that a glide or a snap to the target would show up in the
  // position.
  node->SetLocalPosition({2, 3, -10});
  auto camera = node->AddComponent<GameCamera>();
  camera->topos = {7, 7, -10};
  camera->Pulse();
  e.Step(5, kDt);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);  // the overlay, and the camera once
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, GameCamera::kNoCameraError));
  EXPECT_EQ(node->position(), (Vec3{2, 3, -10})) << "an idle camera component moves nothing";
  // Five frames after the pulse was asked for, its timer has not advanced either.
  EXPECT_EQ(camera->pulsetimer, 0.f);
}

TEST(GameCamera, TheFirstFramesOpenTheViewFromNothingToTheRestingSize) {
  GameTestEngine e("camera_opening");
  auto camera = BuildGameCamera(e.world(), PlaceholderCameraContent());
  EXPECT_EQ(camera->tosize, 0.f) << "set at start, in the first frame";
  // Each step adds 5 * 0.05 / 0.2 = 1.25; the repeated last value shows that the size holds once
  // it has arrived.
  const float expected[] = {1.25f, 2.5f, 3.75f, 5.f, 5.f};
  for (float size : expected) {
    e.Step(1, kDt);
    EXPECT_NEAR(camera->camera->orthographicSize(), size, kTolerance);
  }
  EXPECT_EQ(camera->topos, (Vec3{0, 0, -10}));
  EXPECT_EQ(camera->frompos, camera->topos);
}

TEST(GameCamera, APulseOpensFromFourPointEightToFiveLinearlyInAFifthOfASecond) {
  CameraRig rig("camera_pulse");
  rig.camera->Pulse();
  // The resting size less the pulse magnitude: 5 - 0.2.
  EXPECT_EQ(rig.camera->fromsize, 4.8f);
  // A quarter of the 0.2 gap per step, so 0.05 each time, then two more frames at rest.
  const float expected[] = {4.85f, 4.9f, 4.95f, 5.f, 5.f, 5.f};
  for (float size : expected) {
    rig.e.Step(1, kDt);
    EXPECT_NEAR(rig.size(), size, kTolerance);
  }
  // A new pulse restarts from the stored start value, wherever the last one had got to.
  rig.camera->Pulse();
  // Leaves the second pulse at 4.9. Were the third to continue from there, the next step would
  // give 4.925 instead of 4.85.
  rig.e.Step(2, kDt);
  rig.camera->Pulse();
  rig.e.Step(1, kDt);
  EXPECT_NEAR(rig.size(), 4.85f, kTolerance);
}

TEST(GameCamera, ARollChangeHalfDoneStartsTheNextFromTheCurrentRollAndSumsTheTargets) {
  CameraRig rig("camera_roll");
  rig.camera->RotateSmooth(90);
  rig.e.Step(5, kDt);  // a quarter second: half of the half second a roll takes
  EXPECT_NEAR(rig.camera->rot, 45.f, kTolerance);
  rig.camera->RotateSmooth(90);
  // The start is taken from where the roll is now, but the target adds to the old target: 90 + 90
  // = 180, not 45 + 90 = 135. Two quick quarter turns therefore still end at a half turn.
  EXPECT_NEAR(rig.camera->fromrot, 45.f, kTolerance);
  EXPECT_EQ(rig.camera->torot, 180.f);
  rig.e.Step(5, kDt);
  // Halfway from 45 to 180: 45 + 135 / 2. The second roll gets its own full half second.
  EXPECT_NEAR(rig.camera->rot, 112.5f, kTolerance);
  rig.e.Step(5, kDt);
  EXPECT_NEAR(rig.camera->rot, 180.f, kTolerance);
  rig.e.Step(5, kDt);
  EXPECT_EQ(rig.camera->rot, 180.f) << "finished changes stay at their target";
  EXPECT_NEAR(rig.camera->node().localEulerAngles().z, 180.f, kTolerance);
  EXPECT_NEAR(rig.camera->camera->view().roll, 180.f, 1e-3f) << "what is drawn rolls too";
}

// The roll sets only the z angle: a tilt that the scene gave the camera's node about x and y
// stays, at every step of the roll and after it.
TEST(GameCamera, TheRollKeepsTheNodesOwnXAndYAngles) {
  CameraRig rig("camera_roll_keeps_tilt");
  rig.camera->node().SetLocalEulerAngles({12, -7, 0});
  rig.camera->RotateSmooth(90);
  // Twelve steps are 0.6 s, so the last two check the angles after the roll has ended.
  for (int step = 0; step < 12; ++step) {
    rig.e.Step(1, kDt);
    const Vec3 angles = rig.camera->node().localEulerAngles();
    EXPECT_NEAR(angles.x, 12.f, 1e-3f) << "step " << step;
    EXPECT_NEAR(angles.y, -7.f, 1e-3f) << "step " << step;
    EXPECT_NEAR(angles.z, rig.camera->rot, 1e-3f) << "step " << step;
  }
  EXPECT_EQ(rig.camera->rot, 90.f);
}

TEST(GameCamera, ZoomOutRightAfterAPulseGrowsFromThePulseStartToOneHundredInTenSeconds) {
  CameraRig rig("camera_zoom_out");
  rig.camera->Pulse();
  rig.e.Step(1, kDt);
  EXPECT_NEAR(rig.size(), 4.85f, kTolerance);
  rig.camera->ZoomOut();
  rig.e.Step(1, kDt);
  // One step is 0.005 of the ten seconds, which gives 5.276. Growing from the current 4.85 instead
  // would give about 5.326, far outside the tolerance.
  EXPECT_NEAR(rig.size(), 4.8f + 95.2f * (kDt / 10.f), kTolerance) << "back to 4.8, then on to 100";
  rig.e.Step(99, kDt);  // 5 s in all
  // Half the time, half the gap: 4.8 + 47.6.
  EXPECT_NEAR(rig.size(), 52.4f, 1e-2f);
  rig.e.Step(100, kDt);
  EXPECT_NEAR(rig.size(), 100.f, 1e-3f);
  // The slow duration stays: a later pulse takes ten seconds too.
  rig.camera->Pulse();
  // One second is a tenth of the way, so 4.82; with the original 0.2 s the pulse would long be
  // back at 5.
  rig.e.Step(20, kDt);
  EXPECT_NEAR(rig.size(), 4.8f + 0.2f * 0.1f, kTolerance);
}

TEST(GameCamera, AGlideOfTwoBeatsAtOneHundredTwentyBpmTakesOneSecondTurningEvenly) {
  CameraRig rig("camera_glide");
  // Seconds per beat, 0.5 at this tempo, so two beats make a glide time of 1 s and t below is
  // simply the elapsed time.
  const float crotchet = 60.f / 120.f;
  rig.camera->SetCamspeed(2 * crotchet);
  const Vec3 from{1, 0, -10}, to{4, 3, -10};
  rig.camera->frompos = from;
  rig.camera->topos = to;
  // Puts the glide at its beginning, now that both ends are in place.
  rig.camera->SetTimer(0);
  // The path turns about the origin at a constant rate while its length changes linearly. A
  // straight line would fail: its midpoint (2.5, 1.5, -10) is about 10.42 long, whereas the mean
  // of the two lengths is about 10.62.
  const float turn = AngleBetween(from, to);
  for (int frame = 1; frame <= 20; ++frame) {
    rig.e.Step(1, kDt);
    const float t = static_cast<float>(frame) * kDt;
    const Vec3 p = rig.position();
    EXPECT_NEAR(AngleBetween(from, p), turn * t, 1e-3f) << "frame " << frame;
    EXPECT_NEAR(p.Length(), from.Length() + (to.Length() - from.Length()) * t, 1e-3f) << "frame " << frame;
  }
  EXPECT_NEAR((rig.position() - to).Length(), 0.f, 1e-4f);
  // Half a second beyond the end, to show that the motion does not overshoot.
  rig.e.Step(10, kDt);
  EXPECT_NEAR((rig.position() - to).Length(), 0.f, 1e-4f) << "the camera stays at the target";
}

TEST(GameCamera, BeforeTheGlideTimeIsSetTheCameraSitsAtItsTarget) {
  CameraRig rig("camera_no_glide_time");
  rig.camera->frompos = {0, 0, -10};
  rig.camera->topos = {2, 1, -10};
  // The glide time is still zero, so the elapsed share cannot be computed by plain division; the
  // target is expected at once.
  rig.camera->SetTimer(0);
  rig.e.Step(1, kDt);
  EXPECT_NEAR((rig.position() - Vec3{2, 1, -10}).Length(), 0.f, 1e-5f);
  // Even a frame without elapsed time, whose quotient would be 0 / 0.
  rig.camera->SetTimer(0);
  rig.e.Step(1, 0.f);
  EXPECT_NEAR((rig.position() - Vec3{2, 1, -10}).Length(), 0.f, 1e-5f);
}

TEST(GameCamera, TheFlashShowsWhiteThenFadesClampedAtZeroAndHidesTheFrameAfter) {
  CameraRig rig("camera_flash");
  // Each step takes 0.3 off the opacity, which does not divide 1 evenly. The fourth fade step
  // would land at -0.2 and so exercises the clamp.
  constexpr float dt = 0.15f;
  EXPECT_FALSE(rig.flashShown());
  rig.camera->FlashBg();
  EXPECT_FALSE(rig.flashShown()) << "the routine waits a frame first";
  rig.e.Step(1, dt);
  EXPECT_TRUE(rig.flashShown());
  EXPECT_EQ(rig.camera->flashBG->color(), engine::Color::White());
  const float alphas[] = {0.7f, 0.4f, 0.1f, 0.f};
  for (float alpha : alphas) {
    rig.e.Step(1, dt);
    EXPECT_TRUE(rig.flashShown());
    EXPECT_NEAR(rig.flashAlpha(), alpha, kTolerance);
  }
  // Compared exactly, because the tolerance above would let a slightly negative value through.
  EXPECT_EQ(rig.flashAlpha(), 0.f) << "clamped, not negative";
  rig.e.Step(1, dt);
  EXPECT_FALSE(rig.flashShown());
  // Hiding the overlay is also the end of the routine; none is left waiting.
  EXPECT_EQ(rig.e.world().routines().runningCount(), 0u);
}

TEST(GameCamera, AFlashOutlivesNothingWhenTheCameraGoesAwayMidway) {
  CameraRig rig("camera_flash_reload");
  rig.camera->FlashBg();
  // Two steps put the flash in the middle of its fade, with the routine still running.
  rig.e.Step(2, kDt);
  // The routine has to end with the camera's node, or later frames would resume it for an object
  // that is gone.
  rig.e.world().Destroy(&rig.camera->node());
  rig.e.Step(3, kDt);
  EXPECT_EQ(rig.e.world().routines().runningCount(), 0u);
}

TEST(GameCamera, AFlashWithoutOverlayIsAWarningAndNothingElse) {
  CameraRig rig("camera_flash_missing");
  rig.camera->flashBG = nullptr;
  engine::LogCapture log;
  rig.camera->FlashBg();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "flashBG"));
  // The warning comes straight from the call, and no routine is started that would later touch the
  // null overlay.
  EXPECT_EQ(rig.e.world().routines().runningCount(), 0u);
}

TEST(CameraTemplate, BuildsTheMainCameraWithItsSettingsAndAHiddenOverlayCoveringTheView) {
  GameTestEngine e("camera_template");
  RegisterCameraTemplate(e.world(), PlaceholderCameraContent());
  // Capturing starts after registration, so the error check covers instantiation alone.
  engine::LogCapture log;
  auto node = e.world().Instantiate(kCameraTemplatePath);
  ASSERT_TRUE(node);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_EQ(node->name(), "Main Camera");
  auto camera = node->GetComponent<GameCamera>();
  ASSERT_TRUE(camera);
  EXPECT_EQ(engine::Camera::main(e.world()).get(), node->GetComponent<engine::Camera>().get());
  EXPECT_EQ(camera->camsize, 5.f);
  EXPECT_EQ(camera->pulsemagnitude, 0.2f);
  ASSERT_TRUE(camera->flashBG);
  // As a child, the overlay follows the camera when it moves or rolls.
  EXPECT_EQ(camera->flashBG->node().parentPtr(), node.get());
  EXPECT_FALSE(camera->flashBG->node().activeSelf());

  // Lets the view open fully first; during the opening it is smaller, and an overlay too small for
  // the resting view could pass.
  e.Step(10, kDt);
  camera->FlashBg();
  // The flash waits one frame before it shows, so this is the first frame that draws it.
  e.Step(1, kDt);
  const auto& frame = e.platform().renderer().lastFrame();
  ASSERT_FALSE(frame.commands.empty());
  const auto& flash = frame.commands.back();
  EXPECT_EQ(flash.nodeName, kFlashNodeName) << "drawn over everything";
  const auto corners = flash.WorldCorners();
  const engine::Vec2 half = frame.camera.viewSize() / 2;
  const engine::Vec2 centre = frame.camera.position;
  // Corner 0 is checked against the lower bounds and corner 2 against the upper ones; the overlay
  // may reach past the view but not fall short of it.
  EXPECT_LE(corners[0].x, centre.x - half.x);
  EXPECT_LE(corners[0].y, centre.y - half.y);
  EXPECT_GE(corners[2].x, centre.x + half.x);
  EXPECT_GE(corners[2].y, centre.y + half.y);
}
