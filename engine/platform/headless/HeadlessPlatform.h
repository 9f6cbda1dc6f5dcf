#pragma once
// The deterministic headless backend: no window, no sound device, no wall clock.
//
// Supports: scripted input by frame (keys, touches, taps, gamepad presses), scripted application
// pause/resume and quit, an audio output whose DSP clock advances by each frame's dt in whole
// samples (HeadlessAudioOutput) and a renderer that records each frame's draw list
// (HeadlessRenderer). Does not: open windows, play sound, read real input.
//
// Frames are numbered as the World numbers them: the first Step is frame 1.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

class HeadlessAudioOutput;
class HeadlessRenderer;

struct HeadlessOptions {
  int sampleRate = 48000;
  int bufferLength = 256;
  int screenWidth = 1080;
  int screenHeight = 1920;
  // Whether each frame's draw lists are recorded (tests read them). Runs that only need the
  // outcome, such as command-line play, switch it off to run faster.
  bool recordFrames = true;
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options = {});
  ~HeadlessPlatform() override;

  std::string_view name() const override { return "headless"; }
  void Install(World& world) override;
  void BeginFrame(float dt, Input& input, PlatformEvents& events) override;
  void Present(World& world) override;

  // --- scripting (frame numbers as the World counts them) -----------------------------------
  void At(std::int64_t frame, std::function<void(Input&)> action);
  // A key that goes down in `frame` and up in the next.
  void PressKeyAt(std::int64_t frame, KeyCode key);
  // A touch that begins in `frame` and ends in the next.
  void TapAt(std::int64_t frame, Vec2 screenPosition, int fingerId = 0);
  void PressGamepadButtonAt(std::int64_t frame);
  void PressGamepadButtonAt(std::int64_t frame, GamepadButton button);
  // The application loses (true) or regains (false) focus at the start of `frame`.
  void PauseAt(std::int64_t frame, bool paused);
  void QuitAt(std::int64_t frame);

  std::int64_t frame() const { return frame_; }
  // Valid after Install.
  HeadlessAudioOutput& audio() { return *audio_; }
  HeadlessRenderer& renderer() { return *renderer_; }

 private:
  HeadlessOptions options_;
  std::int64_t frame_ = 0;
  bool paused_ = false;
  std::multimap<std::int64_t, std::function<void(Input&)>> inputScript_;
  std::map<std::int64_t, bool> pauseScript_;
  std::vector<std::int64_t> quitFrames_;
  HeadlessAudioOutput* audio_ = nullptr;     // owned by the World as its AudioOutput
  HeadlessRenderer* renderer_ = nullptr;     // owned by the World as its RenderTarget
};

}  // namespace engine
