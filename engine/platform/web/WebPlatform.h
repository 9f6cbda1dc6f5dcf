#pragma once
// The browser backend: a page's canvas drawn with WebGL 2 through the same OpenGL ES renderer as
// the desktop (GlRenderer), the page's keyboard, mouse and touch events, and the page's
// visibility and focus as the application pause. Fonts come from stb_truetype
// (StbFontRasteriser); the sound goes out through the page's Web Audio context (WebAudioOutput),
// whose clock is the DSP clock.
//
// Supports: the canvas sized to its place on the page at the device's pixel ratio, with the game's
// 9:16 screen letterboxed inside it (Letterbox); every touch start a tap, several fingers at once;
// the left mouse button and keys as on the desktop; sprites that cannot be decoded replaced by a
// magenta placeholder with a warning naming the file.
// The page's gamepads are sampled each frame (WebGamepads): a button going down is a press, named
// as on the desktop. Presses carry their own moment on the DSP clock (the event's page time, mapped
// through the frame's page time and DSP time), so a tap is judged when it was made, not when the
// next frame began.
// Hiding the page or leaving it pauses the application for at least one frame, even when the page
// comes back before the next frame runs (a browser runs no frames while a page is hidden).
// Does not: screenshots to files, threads (the page runs one thread).
//
// The frame loop belongs to the page (requestAnimationFrame), not to Engine::Run: the page's
// main calls Engine::Step once per animation frame. Input events arrive between frames and are
// applied at the next BeginFrame, in the order they came.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/web/WebGamepads.h"
#include "engine/render/Letterbox.h"

namespace engine {

class GlRenderer;
struct GlFunctions;
class WebAudioOutput;
class Sprite;

struct WebPlatformOptions {
  std::string canvasSelector = "#canvas";
  std::string regularFont = "/pivot/fonts/DejaVuSans.ttf";
  std::string boldFont = "/pivot/fonts/DejaVuSans-Bold.ttf";
};

class WebPlatform final : public Platform {
 public:
  // Opens a WebGL 2 context on the canvas and compiles the shaders; null with a message for the
  // player in *error (no canvas, no WebGL 2, ...).
  static std::unique_ptr<WebPlatform> Open(WebPlatformOptions options, std::string* error);
  ~WebPlatform() override;

  std::string_view name() const override { return "web"; }
  void Install(World& world) override;
  void BeginFrame(float dt, Input& input, PlatformEvents& events) override;
  void Present(World& world) override;
  void Shutdown() override;

  bool paused() const { return paused_; }
  // The page time (ms, the page's performance clock) of DSP time `dsp`, as this frame maps them.
  double PageTimeAtDsp(double dsp) const { return frameAtMs_ + (dsp - frameDsp_) * 1000.0; }
  const Letterbox& letterbox() const { return letterbox_; }

  // The page's events, queued by the browser's callbacks until the next frame.
  enum class EventKind { KeyDown, ControlKeyDown, KeyUp, MouseDown, MouseUp, MouseMove, TouchBegan, TouchMoved,
                         TouchEnded, TouchCanceled, Hidden, Shown, Blurred, Focused };
  struct PageEvent {
    EventKind kind;
    int code = 0;   // key code, mouse button or touch identifier
    Vec2 point{};   // canvas point in CSS pixels (mouse and touch)
    double atMs = 0;  // the event's page time (presses)
    std::optional<double> pressedAt{};  // presses: the DSP moment of the event, stamped when its callback ran
  };
  // Queues an event; a press is stamped on the DSP clock now.
  void Queue(PageEvent event);
  // The page's audio output, once Install made it.
  WebAudioOutput* audio() const { return audio_; }

 private:
  WebPlatform(WebPlatformOptions options, int context, std::unique_ptr<GlFunctions> gl,
              std::unique_ptr<GlRenderer> renderer);
  void RegisterCallbacks();
  void UnregisterCallbacks();
  void SetCallbacks(bool on);
  // Matches the canvas's drawing buffer to its size on the page and the pixel ratio.
  void FitCanvas();
  void Apply(const PageEvent& event, Input& input);
  // Applies the queued events in order, up to the first one that pauses or resumes the
  // application: the rest wait for the next frame, so that each change is seen by a frame.
  void ApplyPending(Input& input);
  // Reads the page's gamepads (the browser's Gamepad API) and reports their new presses.
  void SampleGamepads(Input& input);
  bool PageAway() const { return hidden_ || blurred_; }
  // The DSP moment of an event at page time `atMs` between the last frame and this one.
  // A press's moment on the DSP clock: stamped when its callback ran, else mapped from its page time.
  double PressMoment(const PageEvent& event) const;
  double DspAtPageTime(double atMs) const;
  static std::shared_ptr<Sprite> PlaceholderSprite();

  WebPlatformOptions options_;
  int context_ = 0;
  std::unique_ptr<GlFunctions> gl_;                // the renderer calls through these until Shutdown
  std::unique_ptr<GlRenderer> pendingRenderer_;  // until Install hands it to the World
  GlRenderer* renderer_ = nullptr;                // owned by the World as its RenderTarget
  WebAudioOutput* audio_ = nullptr;               // owned by the World as its AudioOutput
  Letterbox letterbox_;
  std::vector<PageEvent> pending_;
  WebGamepads gamepads_;
  double frameAtMs_ = 0;        // this frame's page time and DSP time
  double frameDsp_ = 0;
  double previousFrameDsp_ = 0;
  bool hidden_ = false;
  bool blurred_ = false;
  bool paused_ = false;
  bool shutDown_ = false;
};

}  // namespace engine
