// The interface inside the headless backend's frame, stepped in the Engine's order: the backend
// fills Input, the interface takes its presses, the game updates, the backend presents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Game code: counts the taps it sees, the way the play state reads them.
class TapCounter final : public Component {
 public:
  // The journal belongs to the test, and the component keeps just a pointer to it.
  explicit TapCounter(std::vector<std::string>& journal) : journal_(&journal) {}
  // Runs after the interface has taken its presses, so a tap on a button no longer shows here.
  void Update() override {
    if (world().Service<Input>().anyKeyDown())
      journal_->push_back("tap@" + std::to_string(world().time().frameCount));
  }

 private:
  std::vector<std::string>* journal_;
};

struct HeadlessLoop {
  HeadlessLoop() {
    world.AddService(std::make_unique<Input>());
    world.AddService(std::make_unique<UiSystem>());
    platform.Install(world);
  }
  // The order matters. The old frame's input is cleared before the platform adds the new events.
  // The world's frame begins before the interface runs, so a click carries the new frame count.
  // The interface runs before the updates, or the game would count a press on a button as a tap.
  void Step(float dt = 1 / 60.f) {
    Input& input = world.Service<Input>();
    input.BeginFrame();
    PlatformEvents events;
    platform.BeginFrame(dt, input, events);
    world.BeginFrame(dt);
    world.Service<UiSystem>().ProcessInput(world, input, platform.renderer().screenSize());
    world.RunUpdates();
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
    platform.Present(world);
  }
  World world;
  HeadlessPlatform platform;  // 1080 x 1920
};

TEST(HeadlessUiTest, AButtonTapClicksAndIsNoGameTapWhileTapsElsewhereAre) {
  HeadlessLoop loop;
  std::vector<std::string> journal;
  loop.world.CreateNode("game")->AddComponent<TapCounter>(journal);
  auto canvas = loop.world.CreateNode("Ingame");
  canvas->AddComponent<Canvas>();
  auto pause = loop.world.CreateNode("pause", canvas.get());
  // The upper right corner is pinned 20 in from the screen's corner: x runs from 940 to 1060 and y
  // from 1780 to 1900. The tap at (1000, 1840) is its exact centre.
  pause->AddComponent<UiRect>()->Place({1, 1}, {1, 1}, {-20, -20}, {120, 120});
  pause->AddComponent<Image>();
  pause->AddComponent<Label>("II");
  pause->AddComponent<Button>()->onClick.Join(
      [&] { journal.push_back("pause@" + std::to_string(loop.world.time().frameCount)); });

  loop.platform.TapAt(2, {1080 - 80, 1920 - 80});  // on the pause button
  loop.platform.TapAt(5, {540, 960});              // on the playfield
  for (int i = 0; i < 6; ++i) loop.Step();

  // The tap of frame 2 is pressed then and seen as released in frame 3, when the click comes.
  // There is no tap@2, since the button took that press. The playfield tap counts as soon as it
  // begins.
  EXPECT_EQ(journal, (std::vector<std::string>{"pause@3", "tap@5"}));
  const UiDrawList& ui = loop.platform.renderer().lastUi();
  ASSERT_NE(ui.FindQuad("pause"), nullptr);
  EXPECT_EQ(ui.FindQuad("pause")->rect, (ScreenRect{1080 - 140, 1920 - 140, 120, 120}));
  EXPECT_EQ(ui.FindText("pause")->text, "II");
}

TEST(HeadlessUiTest, AWorldWithoutTheInterfaceServiceDrawsNoInterface) {
  // The world has a canvas but no UiSystem, so Present has to cope with the missing service and
  // leave an empty draw list.
  World world;
  HeadlessRenderer renderer(1080, 1920);
  world.CreateNode("Canvas")->AddComponent<Canvas>();
  world.BeginFrame(0.1f);
  renderer.Present(world);
  EXPECT_TRUE(renderer.lastUi().commands.empty());
}

}  // namespace
}  // namespace engine
