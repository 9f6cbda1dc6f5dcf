#include "game/base/TapUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScratchFolder.h"

namespace pivot {
namespace {

TEST(UtilsTest, OnlyAFirstTouchThatJustBeganCounts) {
  engine::Input input;
  input.BeginFrame();
  EXPECT_FALSE(Utils::GetTouch(input));  // no touch at all
  input.TouchBegan(3, {10, 10});
  EXPECT_TRUE(Utils::GetTouch(input));
  input.BeginFrame();  // the finger stays down
  EXPECT_FALSE(Utils::GetTouch(input));
  input.TouchBegan(4, {20, 20});  // a second finger does not count
  EXPECT_FALSE(Utils::GetTouch(input));
  input.TouchMoved(3, {12, 10});
  EXPECT_FALSE(Utils::GetTouch(input));
}

// Notes, every frame, whether the running Engine's input holds a new touch.
class TouchProbe : public engine::Component {
 public:
  std::vector<bool> seen;

 protected:
  void Update() override { seen.push_back(Utils::GetTouch()); }
};

TEST(UtilsTest, ReadsTheRunningEnginesInput) {
  testing::ScratchFolder temp("pivot_touch");
  {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    platform->At(2, [](engine::Input& input) { input.TouchBegan(0, {5, 5}); });
    engine::EngineOptions options;
    options.paths = {temp / "data", temp / "config", temp / "resources", temp / "streaming"};
    engine::Engine running(std::move(platform), options);
    auto probe = running.world().CreateNode("Probe")->AddComponent<TouchProbe>();
    running.StepFrames(4, 1.f / 60.f);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false, false}));
  }
}

TEST(UtilsTest, WithoutARunningEngineThereIsNoTouch) { EXPECT_FALSE(Utils::GetTouch()); }

TEST(UtilsTest, Rotate2DSetsTheRollAndKeepsTheOtherAngles) {
  engine::World world;
  auto node = world.CreateNode("n");
  node->SetLocalEulerAngles({10, 20, 30});
  Utils::Rotate2D(*node, 90);
  EXPECT_EQ(node->localEulerAngles(), (engine::Vec3{10, 20, 90}));
}

}  // namespace
}  // namespace pivot

TEST(UtilsPlayerTapped, KeysButtonsAndNewTouchesAreTapsButNotPressesTheInterfaceTook) {
  engine::Input input;
  input.BeginFrame();
  EXPECT_FALSE(pivot::Utils::PlayerTapped(input));
  input.KeyDown(32);
  EXPECT_TRUE(pivot::Utils::PlayerTapped(input));
  input.BeginFrame();
  input.TouchBegan(0, {5, 5});
  EXPECT_TRUE(pivot::Utils::PlayerTapped(input));
  input.TakePointerPress(0);
  EXPECT_FALSE(pivot::Utils::PlayerTapped(input));
  input.BeginFrame();  // the touch rests: not a new tap
  EXPECT_FALSE(pivot::Utils::PlayerTapped(input));
}

// A modifier, lock or function key (a control key, as the window reports them) is no tap; a key
// pressed with it still is, and the control key still reads as down for shortcuts.
TEST(UtilsPlayerTapped, ControlKeysAreNoTaps) {
  constexpr engine::KeyCode kShift = 1073742049, kSpace = 32;
  engine::Input input;
  input.BeginFrame();
  input.ControlKeyDown(kShift);
  EXPECT_FALSE(pivot::Utils::PlayerTapped(input));
  EXPECT_TRUE(input.TapMoments().empty());
  EXPECT_TRUE(input.GetKeyDown(kShift));
  input.KeyDown(kSpace, 1.5);
  EXPECT_TRUE(pivot::Utils::PlayerTapped(input));
  EXPECT_EQ(input.TapMoments(), (std::vector<std::optional<double>>{1.5}));
}
