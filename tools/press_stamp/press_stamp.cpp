// press_stamp: measures the delay from a key press sent to the game window (XTest, through the X
// server) to the moment the window stamps on it, the moment the game judges the tap at. Prints the
// median, the 99th percentile and the largest delay in milliseconds.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/test/tools/press_stamp/press_stamp [presses] [--stamp-as-read]
//
// --stamp-as-read turns off the stamping on arrival, so that the presses are stamped as the window
// reads them between frames: the difference is how long a press waits while a frame is built and
// drawn. Each send time is taken on the DSP clock right before the press is sent.
// The window runs as the game's does (frames paced by the engine, no vsync, input read between
// frames on the display connection). The sound runs silent (SDL_AUDIODRIVER=dummy unless set).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runtime/Engine.h"
#include "tools/press_stamp/XTestPresses.h"

namespace {

// Keeps the stamp of every press, and quits once all have come (or after a time limit).
class StampRecorder : public engine::Component {
 public:
  std::vector<double> stamps;
  size_t expected = 0;
  std::atomic<bool> senderDone = false;
  int framesLeft = 60 * 60;

 protected:
  void Update() override {
    for (const engine::Press& press : world().Service<engine::Input>().presses())
      if (press.dspTime) stamps.push_back(*press.dspTime);
    if ((senderDone && stamps.size() >= expected) || --framesLeft <= 0) engine::Engine::Current().Quit();
  }
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

// Focuses the window, then presses and releases the space bar `count` times, 20 to 70 ms apart.
std::vector<double> SendPresses(engine::SdlPlatform& sdl, int count, std::string* error) {
  std::vector<double> sent;
  auto keyboard = pressstamp::XTestPresses::Open(sdl.window().handle(), error);
  if (!keyboard) return sent;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the focus reaches the window
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gapMicros(20'000, 70'000);
  const auto now = [&sdl] { return sdl.audio()->DspTimeNow(); };
  for (int i = 0; i < count; ++i) {
    sent.push_back(keyboard->PressSpace(now));
    std::this_thread::sleep_for(std::chrono::microseconds(gapMicros(random)));
  }
  keyboard->Sync();
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  int presses = 400;
  bool stampOnArrival = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--stamp-as-read") {
      stampOnArrival = false;
    } else {
      presses = std::atoi(arg.c_str());
      if (presses < 1 || presses > 100000) {
        std::fprintf(stderr, "press_stamp: the number of presses must be from 1 to 100000, not '%s'\n", argv[i]);
        return 2;
      }
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::SdlPlatformOptions options;
  options.window.vsync = false;
  options.stampOnArrival = stampOnArrival;
  std::string error;
  auto platform = engine::SdlPlatform::Open(options, &error);
  if (!platform) {
    std::fprintf(stderr, "press_stamp: cannot open the window: %s\n", error.c_str());
    return 1;
  }
  engine::SdlPlatform* sdl = platform.get();
  engine::Engine engine(std::move(platform));
  auto node = engine.world().CreateNode("press_stamp");
  auto recorderRef = node->AddComponent<StampRecorder>();
  StampRecorder& recorder = *recorderRef;
  recorder.expected = static_cast<size_t>(presses);
  recorder.framesLeft = 600 + presses * 12;  // 60 updates a second; a press comes at most every 70 ms

  std::vector<double> sent;
  std::string sendError;
  std::thread sender([&] {
    sent = SendPresses(*sdl, presses, &sendError);
    recorder.senderDone = true;
  });
  engine.Run();
  sender.join();
  if (!sendError.empty()) {
    std::fprintf(stderr, "press_stamp: %s\n", sendError.c_str());
    return 1;
  }
  if (recorder.stamps.size() != sent.size()) {
    std::fprintf(stderr, "press_stamp: %zu presses sent, %zu stamped; the window lost some (focus?)\n", sent.size(),
                 recorder.stamps.size());
    return 1;
  }
  std::vector<double> delaysMs;
  for (size_t i = 0; i < sent.size(); ++i)
    delaysMs.push_back((recorder.stamps[i] - sent[i]) * 1000.0);
  std::printf("stamped=%s presses=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f min_ms=%.3f\n",
              stampOnArrival ? "on-arrival" : "as-read", delaysMs.size(),
              Percentile(delaysMs, 0.5), Percentile(delaysMs, 0.99), *std::max_element(delaysMs.begin(), delaysMs.end()),
              *std::min_element(delaysMs.begin(), delaysMs.end()));
  return 0;
}
