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
// Presses (key, mouse button, touch start) are stamped with the DSP clock when the page's callback
// runs, so a tap is judged at the moment it arrived rather than at the next frame.
// Does not: gamepads, screenshots to files, threads (the page runs one thread).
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
  const Letterbox& letterbox() const { return letterbox_; }

  // The page's events, queued by the browser's callbacks until the next frame.
  enum class EventKind { KeyDown, ControlKeyDown, KeyUp, MouseDown, MouseUp, MouseMove, TouchBegan, TouchMoved,
                         TouchEnded, TouchCanceled, Hidden, Shown, Blurred, Focused };
  struct PageEvent {
    EventKind kind;
    int code = 0;   // key code, mouse button or touch identifier
    Vec2 point{};   // canvas point in CSS pixels (mouse and touch)
    std::optional<double> pressedAt{};  // presses: the DSP moment the callback ran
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
  static std::shared_ptr<Sprite> PlaceholderSprite();

  WebPlatformOptions options_;
  int context_ = 0;
  std::unique_ptr<GlFunctions> gl_;                // the renderer calls through these until Shutdown
  std::unique_ptr<GlRenderer> pendingRenderer_;  // until Install hands it to the World
  GlRenderer* renderer_ = nullptr;                // owned by the World as its RenderTarget
  WebAudioOutput* audio_ = nullptr;               // owned by the World as its AudioOutput
  Letterbox letterbox_;
  std::vector<PageEvent> pending_;
  bool hidden_ = false;
  bool blurred_ = false;
  bool paused_ = false;
  bool shutDown_ = false;
};

}  // namespace engine
