// Key presses sent through the X server (XTest) to a real window, each one while the window is
// building and drawing a frame, the moment a press used to wait in the queue until the frame
// ended: the stamp each press carries into Input (the moment the game judges the tap at) must lie
// within 1 ms of the moment the test sent it for half the presses, and none before it. Both
// moments are on the DSP clock: the send time is taken right before the press goes to the X server, so the delay
// includes the X server's own delivery.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "tests/support/GlWindowFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/press_stamp/XTestPresses.h"

using namespace engine;

namespace {

constexpr int kPresses = 300;
// Half the presses within 1 ms of their sending. The tail (the 99th percentile, within 2 ms on an
// idle machine) is measured by tools/press_stamp, not here: on a machine busy with other work (the
// rest of the test suite, builds) the X server and the watching thread wait for a core now and
// then, by 5 to 15 ms, which says nothing about the window. A press that waits for its frame to
// end is late by about half a frame's build and draw on average, here some 15 ms, far past 1 ms.
constexpr double kMostMedianDelayMs = 1.0;

// The hand-over between the window's frames and the thread that presses the key: each frame that
// has seen every press sent so far asks for the next one, which the sender then sends at once,
// while the rest of that frame is built and drawn.
struct PressTurns {
  std::mutex mutex;
  std::condition_variable changed;
  int asked = 0;
  bool finished = false;

  void Ask(int press) {
    std::lock_guard lock(mutex);
    asked = std::max(asked, press);
    changed.notify_all();
  }
  void Finish() {
    std::lock_guard lock(mutex);
    finished = true;
    changed.notify_all();
  }
  // Whether press number `press` was asked for (false: the window is done or never asked).
  bool WaitFor(int press) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return finished || asked >= press; }) && !finished;
  }
};

// Records the stamp of every press Input hands over, asks for the next press once the last one
// came, and quits when all came (or the window has waited far too long).
class PressRecorder : public Component {
 public:
  PressTurns* turns = nullptr;
  std::vector<double> stamps;
  bool focused = false;
  int framesLeft = 60 * 120;

 protected:
  void Update() override {
    for (const Press& press : world().Service<Input>().presses())
      if (press.dspTime) stamps.push_back(*press.dspTime);
    if (focused && static_cast<int>(stamps.size()) < kPresses) turns->Ask(static_cast<int>(stamps.size()) + 1);
    if (static_cast<int>(stamps.size()) >= kPresses || --framesLeft <= 0) {
      turns->Finish();
      Engine::Current().Quit();
    }
  }
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5))];
}

// Enough sprites that drawing a frame takes a while, as a level's does.
void AddBusyScene(World& world) {
  auto cameraNode = world.CreateNode(Camera::kMainCameraName);
  cameraNode->SetLocalPosition({0, 0, -10});
  cameraNode->AddComponent<Camera>()->SetOrthographicSize(5);
  for (int i = 0; i < 400; ++i) {
    auto node = world.CreateNode("tile");
    node->SetLocalPosition({static_cast<float>(i % 20) * 0.4f - 4.f, static_cast<float>(i / 20) * 0.4f - 4.f, 0});
    auto sprite = Sprite::Create({Texture::Solid("tile", 32, 32, Color(0.4f, 0.6f, 0.9f, 0.5f)), {0, 0, 32, 32},
                                  Sprite::kCentrePivot, 16, "tile"});
    node->AddComponent<SpriteRenderer>(sprite);
  }
}

TEST(PressStampWindow, KeysPressedWhileFramesAreDrawnAreStampedAsTheyArriveNotWhenTheFrameEnds) {
  ASSERT_TRUE(pivot::testing::HasDisplay()) << "no display: run the tests under xvfb-run (scripts/test.sh)";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  pivot::testing::ScratchFolder scratch("pivot_press_stamp");
  SdlPlatformOptions options;
  options.window.width = 480;
  options.window.height = 480;
  options.window.vsync = false;
  std::string error;
  auto platform = SdlPlatform::Open(options, &error);
  ASSERT_TRUE(platform) << error;
  SdlPlatform* sdl = platform.get();
  EngineOptions engineOptions;
  const auto folder = scratch.path();
  engineOptions.paths = {folder / "data", folder / "config", folder / "resources", folder / "streaming"};
  engineOptions.randomSeed = 1;
  Engine engine(std::move(platform), engineOptions);
  engine.world().SetTargetFrameRate(240);
  AddBusyScene(engine.world());
  auto keyboard = pressstamp::XTestPresses::Open(sdl->window().handle(), &error);
  ASSERT_TRUE(keyboard) << error;
  PressTurns turns;
  auto recorder = engine.world().CreateNode("recorder")->AddComponent<PressRecorder>();
  recorder->turns = &turns;
  // The focus reaches the window through its own events: presses are sent only once it has it.
  struct FocusWatch : Component {
    PressRecorder* recorder = nullptr;
    SDL_Window* window = nullptr;
    void Update() override { recorder->focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
  };
  auto focus = engine.world().CreateNode("focus")->AddComponent<FocusWatch>();
  focus->recorder = &*recorder;
  focus->window = sdl->window().handle();

  std::vector<double> sent;
  std::thread sender([&] {
    const auto now = [sdl] { return sdl->audio()->DspTimeNow(); };
    for (int press = 1; press <= kPresses && turns.WaitFor(press); ++press) sent.push_back(keyboard->PressSpace(now));
    keyboard->Sync();
  });
  engine.Run();
  turns.Finish();
  sender.join();

  ASSERT_EQ(recorder->stamps.size(), sent.size()) << "presses were lost on the way to the window";
  ASSERT_EQ(static_cast<int>(sent.size()), kPresses) << "the window did not get the focus or stalled";
  std::vector<double> delaysMs;
  for (size_t i = 0; i < sent.size(); ++i) delaysMs.push_back((recorder->stamps[i] - sent[i]) * 1000.0);
  const double earliest = *std::min_element(delaysMs.begin(), delaysMs.end());
  EXPECT_GE(earliest, 0.0) << "a press was stamped before it was sent";
  EXPECT_LE(Percentile(delaysMs, 0.5), kMostMedianDelayMs)
      << "90th percentile " << Percentile(delaysMs, 0.9) << " ms, 99th " << Percentile(delaysMs, 0.99)
      << " ms, largest " << *std::max_element(delaysMs.begin(), delaysMs.end()) << " ms";
}

}  // namespace
