// press_stamp: measures the delay from a key press sent to the game window (XTest, through the X
// server) to the moment the window stamps on it, the moment the game judges the tap at. Prints the
// median, the 99th percentile and the largest delay in milliseconds.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/test/tools/press_stamp/press_stamp [presses]
//
// The window runs as the game's does (frames paced by the engine, no vsync, input read between
// frames on the display connection). The sound runs silent (SDL_AUDIODRIVER=dummy unless set), so
// that the DSP clock is the steady clock's and a send time maps onto it exactly.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 400;
  if (presses < 1 || presses > 100000) {
    std::fprintf(stderr, "press_stamp: the number of presses must be from 1 to 100000, not '%s'\n", argv[1]);
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::SdlPlatformOptions options;
  options.window.vsync = false;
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

  std::vector<std::int64_t> sent;
  std::string sendError;
  std::thread sender([&] {
    sent = pressstamp::SendPresses(sdl->window().handle(), presses, &sendError);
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
    delaysMs.push_back((recorder.stamps[i] - sdl->audio()->DspTimeAt(sent[i])) * 1000.0);
  std::printf("presses=%zu median_ms=%.3f p99_ms=%.3f max_ms=%.3f min_ms=%.3f\n", delaysMs.size(),
              Percentile(delaysMs, 0.5), Percentile(delaysMs, 0.99), *std::max_element(delaysMs.begin(), delaysMs.end()),
              *std::min_element(delaysMs.begin(), delaysMs.end()));
  return 0;
}
