#pragma once
// The desktop backend: an SDL2 window with OpenGL drawing (GlRenderer), SDL2 audio
// (SdlAudioOutput), keyboard, mouse, touch and gamepad input (SdlEventTranslator).
//
// Supports: the whole Platform interface; the application pause on focus loss or minimising
// (the audio device pauses with it, so the DSP clock stops); F11 fullscreen; F12 screenshots into
// the screenshot folder; a frame limit (quit after N frames with status 0) and a screenshot file
// written from the last frame at shutdown (the --frames and --screenshot flags); sprites that
// cannot be decoded replaced by a magenta placeholder with a warning naming the file.
// Does not: several windows.
//
// Input is read between frames as it arrives: until the next frame is due (WaitUntil), the
// platform waits on the display connection's file descriptor and reads the events the moment
// they come, stamping each with the DSP time of that moment (SdlAudioOutput::DspTimeAt, on the
// same clock and interpolation as the music); BeginFrame hands them to Input with their stamps.
// So a press waits in no queue for the next frame. A press that arrives while a frame is being
// built or drawn is stamped by the XInputPressWatcher, a thread with its own display connection
// that sees each press the moment the X server sends it; the platform matches SDL's press events
// to those stamps by the X press behind them (key code and server time). Either way the stamp is
// within about a millisecond of the arrival. For the same reason the game window runs without vsync (a vsync-blocked swap would
// hold input for up to a frame) and Engine::Run paces the frames.
//
// Lifetime: Open, then hand it to an Engine (which calls Install, then BeginFrame and Present
// every frame, then Shutdown before the World goes away).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlEventTranslator.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/platform/sdl/XInputPressWatcher.h"
#include "engine/render/PngWriter.h"

namespace engine {

class GlRenderer;
class Sprite;

struct SdlPlatformOptions {
  SdlWindowOptions window;
  SdlAudioSettings audio;
  std::filesystem::path font;  // empty: DejaVu Sans
  // Quit after this many frames (0: no limit).
  std::int64_t frameLimit = 0;
  // Written from the last frame drawn when the platform shuts down (empty: none).
  std::filesystem::path screenshotFile;
  // Stamp presses the moment they arrive (XInputPressWatcher); off, they are stamped as the
  // window reads them, between frames (for measuring the difference).
  bool stampOnArrival = true;
  // Where F12 puts its screenshots.
  std::filesystem::path screenshotFolder = ".";
};

class SdlPlatform final : public Platform {
 public:
  // Opens the window and compiles the shaders; null with a message for the player in *error
  // (no OpenGL 3.3 core and no ES 3.0, no display, ...).
  static std::unique_ptr<SdlPlatform> Open(SdlPlatformOptions options, std::string* error);
  ~SdlPlatform() override;

  std::string_view name() const override { return "sdl"; }
  void Install(World& world) override;
  void BeginFrame(float dt, Input& input, PlatformEvents& events) override;
  void Present(World& world) override;
  void WaitUntil(std::chrono::steady_clock::time_point due) override;
  void Shutdown() override;

  std::int64_t frame() const { return frame_; }
  SdlWindow& window() { return *window_; }
  // Valid after Install, until Shutdown.
  GlRenderer* renderer() { return renderer_; }
  SdlAudioOutput* audio() { return audio_; }
  bool paused() const { return paused_; }
  // Saves the last frame drawn; false with a warning in the log when it cannot.
  bool SaveScreenshot(const std::filesystem::path& file);
  RgbaImage ReadFrame() const;

  // A magenta square, the stand-in for images that cannot be loaded.
  static std::shared_ptr<Sprite> PlaceholderSprite();

 private:
  SdlPlatform(SdlPlatformOptions options, std::unique_ptr<SdlWindow> window, std::unique_ptr<GlRenderer> renderer);
  void ApplyPause(bool paused, PlatformEvents& events);
  std::filesystem::path NextScreenshotName() const;
  // Reads every event SDL has now into pending_, each stamped with the DSP time of this moment.
  void ReadEventsNow();
  // Starts stamping presses on arrival (XInputPressWatcher); without it they are stamped as read.
  void StartPressWatcher();
  // The display connection's file descriptor, -1 when there is none to wait on (not X11).
  int DisplayDescriptor() const;

  struct StampedEvent {
    SDL_Event event;
    double dspTime;
  };
  std::vector<StampedEvent> pending_;  // read between frames, applied at the next BeginFrame
  SdlPlatformOptions options_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> pendingRenderer_;  // until Install hands it to the World
  GlRenderer* renderer_ = nullptr;                // owned by the World as its RenderTarget
  SdlAudioOutput* audio_ = nullptr;               // owned by the World as its AudioOutput
  SdlEventTranslator translator_;
  std::unique_ptr<XInputPressWatcher> pressWatcher_;  // null when the display cannot be watched
  std::optional<XPressIdentity> windowPress_;         // the X press behind the next SDL press event
  std::int64_t frame_ = 0;
  bool paused_ = false;
  bool screenshotRequested_ = false;
  bool shutDown_ = false;
  bool eventsStarted_ = false;
};

}  // namespace engine
