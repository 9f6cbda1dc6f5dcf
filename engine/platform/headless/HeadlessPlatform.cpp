/*
 * Plays back scripts keyed by frame number in place of real devices. The scripting methods only
 * record entries; BeginFrame applies the current frame's pause change, quit request and input
 * actions, then advances the audio clock. Install gives the World ownership of the audio output
 * and renderer and keeps plain pointers, which BeginFrame and Present skip while null.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessAudioOutput.h"
#include "engine/platform/headless/HeadlessRenderer.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(options) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::Install(World& world) {
  auto audio = std::make_unique<HeadlessAudioOutput>(options_.sampleRate, options_.bufferLength);
  audio_ = audio.get();
  world.AddService<AudioOutput>(std::move(audio));
  auto renderer = std::make_unique<HeadlessRenderer>(options_.screenWidth, options_.screenHeight);
  renderer_ = renderer.get();
  world.AddService<RenderTarget>(std::move(renderer));
}

void HeadlessPlatform::BeginFrame(float dt, Input& input, PlatformEvents& events) {
  // Counted before the scripts are read, so an entry for frame 0 or a frame already past never
  // runs.
  ++frame_;
  // An entry that repeats the current state raises no event.
  if (auto it = pauseScript_.find(frame_); it != pauseScript_.end() && it->second != paused_) {
    paused_ = it->second;
    events.pauseChanged = paused_;
    if (audio_) audio_->Pause(paused_);  // the DSP clock stands still while the application is paused
  }
  if (std::find(quitFrames_.begin(), quitFrames_.end(), frame_) != quitFrames_.end()) events.quitRequested = true;
  // Actions of one frame run in the order they were added: after PressKeyAt(5, k) and
  // PressKeyAt(6, k), frame 6 releases k and then presses it again.
  auto [first, last] = inputScript_.equal_range(frame_);
  for (auto it = first; it != last; ++it) it->second(input);
  // Runs after the pause script, so a frame that pauses mixes nothing and one that resumes mixes
  // its full dt.
  if (audio_) audio_->Advance(dt);
}

void HeadlessPlatform::Present(World& world) {
  if (renderer_ && options_.recordFrames) renderer_->Present(world);
}

void HeadlessPlatform::At(std::int64_t frame, std::function<void(Input&)> action) {
  inputScript_.emplace(frame, std::move(action));
}

void HeadlessPlatform::PressKeyAt(std::int64_t frame, KeyCode key) {
  At(frame, [key](Input& in) { in.KeyDown(key); });
  At(frame + 1, [key](Input& in) { in.KeyUp(key); });
}

void HeadlessPlatform::TapAt(std::int64_t frame, Vec2 position, int fingerId) {
  At(frame, [=](Input& in) { in.TouchBegan(fingerId, position); });
  At(frame + 1, [=](Input& in) { in.TouchEnded(fingerId, position); });
}

void HeadlessPlatform::PressGamepadButtonAt(std::int64_t frame) {
  At(frame, [](Input& in) { in.GamepadButtonDown(); });
}

void HeadlessPlatform::PressGamepadButtonAt(std::int64_t frame, GamepadButton button) {
  At(frame, [button](Input& in) { in.GamepadButtonDown(button); });
}

// A second call for the same frame replaces the first.
void HeadlessPlatform::PauseAt(std::int64_t frame, bool paused) { pauseScript_[frame] = paused; }

void HeadlessPlatform::QuitAt(std::int64_t frame) { quitFrames_.push_back(frame); }

}  // namespace engine
