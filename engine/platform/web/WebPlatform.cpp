/*
 * Runs the engine inside a browser page: page events go in, frames on a WebGL canvas and sound
 * come out. The page's callbacks do not touch Input; they queue events, and BeginFrame applies
 * them in order, samples the gamepads, settles the pause and feeds the audio, after which Present
 * draws. Open builds the context, the GL functions and the renderer before a platform exists, and
 * Install then hands the renderer and the audio output to the World while the platform keeps plain
 * pointers to them. Shutdown leaves the page's events first and destroys the context last.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/web/StbFontRasteriser.h"
#include "engine/platform/web/WebAudioOutput.h"
#include "engine/platform/web/WebKeyCodes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {
namespace {

using Kind = WebPlatform::EventKind;

// The pointer is the `this` that SetCallbacks registered, so it is valid as long as the callbacks
// are.
WebPlatform& PlatformOf(void* userData) { return *static_cast<WebPlatform*>(userData); }

// The event's page time; now when the browser gave none that makes sense.
double EventTime(double timestamp) {
  const double now = emscripten_get_now();
  // With now at 5000 ms, a stamp of 4990 is kept, while 0 or 6000 (a time still to come, or one
  // counted from another origin) becomes 5000.
  return timestamp > 0 && timestamp <= now ? timestamp : now;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* userData) {
  const auto key = WebKeyFromName(event->key);
  if (!key) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYUP) {
    PlatformOf(userData).Queue({Kind::KeyUp, key->code, {}});
  } else if (!event->repeat) {
    // Auto-repeats are not queued, so one long hold is one press. They still reach the return
    // below, which keeps a held arrow or space from scrolling the page.
    PlatformOf(userData).Queue({key->control ? Kind::ControlKeyDown : Kind::KeyDown, key->code, {}, EventTime(event->timestamp)});
  }
  return key->control ? EM_FALSE : EM_TRUE;  // the browser keeps its own keys (reload, developer tools)
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
  const Vec2 point{static_cast<float>(event->targetX), static_cast<float>(event->targetY)};
  const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown
                    : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::MouseUp
                                                       : Kind::MouseMove;
  PlatformOf(userData).Queue({kind, event->button, point, EventTime(event->timestamp)});
  return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
  const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Kind::TouchBegan
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMoved
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::TouchEnded
                                                         : Kind::TouchCanceled;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The browser lists the other fingers on the screen too; without this test a resting finger
    // would begin or end again whenever another one did.
    if (!touch.isChanged) continue;
    // Clearing the top bit keeps the finger number from being negative: an identifier of -1
    // becomes 2147483647.
    const int finger = static_cast<int>(touch.identifier & 0x7fffffff);
    PlatformOf(userData).Queue({kind, finger, {static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)},
                                EventTime(event->timestamp)});
  }
  return EM_TRUE;  // no emulated mouse events after a touch: each touch is one tap
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
  PlatformOf(userData).Queue({event->hidden ? Kind::Hidden : Kind::Shown, 0, {}});
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* userData) {
  PlatformOf(userData).Queue({type == EMSCRIPTEN_EVENT_BLUR ? Kind::Blurred : Kind::Focused, 0, {}});
  return EM_FALSE;
}

EM_BOOL OnGamepad(int, const EmscriptenGamepadEvent*, void*) { return EM_TRUE; }

void* LoadWebGlFunction(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace

// On failure it returns null, with the reason in `error` if the caller gave one. Each failure
// after the context is made has to destroy it, since no platform exists yet whose Shutdown would.
std::unique_ptr<WebPlatform> WebPlatform::Open(WebPlatformOptions options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<WebPlatform> {
    if (error) *error = why;
    return nullptr;
  };
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;  // the renderer blits its own frame into the page's buffer
  attributes.preserveDrawingBuffer = EM_TRUE;  // the page can be captured between frames
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(options.canvasSelector.c_str(), &attributes);
  if (context <= 0)
    return fail("this browser gives no WebGL 2 context on the canvas '" + options.canvasSelector +
                "' (turn on hardware acceleration, or use a browser with WebGL 2)");
  // GL calls act on the current context, so this comes before loading the functions and creating
  // the renderer.
  emscripten_webgl_make_context_current(context);

  auto gl = std::make_unique<GlFunctions>();
  std::string missing;
  if (!gl->Load(&LoadWebGlFunction, &missing)) {
    emscripten_webgl_destroy_context(context);
    return fail("WebGL 2 lacks " + missing);
  }
  std::string why;
  auto renderer = GlRenderer::Create(*gl, GlFlavour::Es30,
                                     std::make_unique<StbFontRasteriser>(options.regularFont, options.boldFont), &why);
  if (!renderer) {
    emscripten_webgl_destroy_context(context);
    return fail("the renderer cannot start: " + why);
  }
  // Moving the unique_ptr does not move the GlFunctions object, so it stays at the address the
  // renderer was created with.
  return std::unique_ptr<WebPlatform>(new WebPlatform(std::move(options), context, std::move(gl), std::move(renderer)));
}

WebPlatform::WebPlatform(WebPlatformOptions options, int context, std::unique_ptr<GlFunctions> gl,
                         std::unique_ptr<GlRenderer> renderer)
    : options_(std::move(options)), context_(context), gl_(std::move(gl)), pendingRenderer_(std::move(renderer)) {
  // This plain pointer stays good when Install moves the ownership from pendingRenderer_ to the
  // world.
  renderer_ = pendingRenderer_.get();
  FitCanvas();
  // From here on the page holds `this`, so the object must stay where it is until Shutdown.
  RegisterCallbacks();
}

WebPlatform::~WebPlatform() { Shutdown(); }

void WebPlatform::Queue(PageEvent event) {
  const bool press = event.kind == Kind::KeyDown || event.kind == Kind::MouseDown || event.kind == Kind::TouchBegan;
  // The audio clock now, less the time since the browser took the event in (a callback may run late,
  // after a long frame).
  if (press && audio_) event.pressedAt = audio_->StampNow() - std::max(0.0, emscripten_get_now() - event.atMs) / 1000.0;
  // A hidden page gets no animation frames until it is shown again: its sound stops at once (the
  // DSP clock and the music with it), not at a next frame that may only come back with it.
  if (event.kind == Kind::Hidden && audio_) audio_->Pause(true);
  pending_.push_back(event);
}

void WebPlatform::RegisterCallbacks() { SetCallbacks(true); }

void WebPlatform::UnregisterCallbacks() { SetCallbacks(false); }

// Joins (or, with `on` false, leaves) every page event the platform listens to.
void WebPlatform::SetCallbacks(bool on) {
  // For Emscripten a null callback removes the listener. One list therefore serves both ways, and
  // an event added here is also left at Shutdown, before the platform is gone.
  const char* canvas = options_.canvasSelector.c_str();
  void* self = on ? this : nullptr;
  const auto key = on ? OnKey : nullptr;
  const auto mouse = on ? OnMouse : nullptr;
  const auto touch = on ? OnTouch : nullptr;
  const auto focus = on ? OnFocus : nullptr;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, key);
  emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
  // The release is heard on the whole window, so a button let go outside the canvas still comes
  // up.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(canvas, self, EM_TRUE, mouse);
  emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? OnVisibility : nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, focus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, focus);
  // Pads are sampled each frame; joining these makes the browser report them at all.
  const auto pad = on ? OnGamepad : nullptr;
  emscripten_set_gamepadconnected_callback(self, EM_TRUE, pad);
  emscripten_set_gamepaddisconnected_callback(self, EM_TRUE, pad);
}

std::shared_ptr<Sprite> WebPlatform::PlaceholderSprite() {
  // Made at the first call and then shared by all the images that need it.
  static const std::shared_ptr<Sprite> placeholder =
      Sprite::FromTexture(Texture::Solid("placeholder", 64, 64, Color(1, 0, 1, 1)));
  return placeholder;
}

// The world owns both services afterwards, so it has to keep the renderer alive until Shutdown has
// released it. Resources must already be in the world, or the sprite loader and the fallback are
// not set.
void WebPlatform::Install(World& world) {
  auto audio = WebAudioOutput::Create();
  audio_ = audio.get();
  world.AddService<AudioOutput>(std::move(audio));
  if (pendingRenderer_) world.AddService<RenderTarget>(std::move(pendingRenderer_));
  if (auto* resources = world.FindService<Resources>()) {
    // The loader captures nothing, so it does not depend on the platform's lifetime. It reports a
    // bad image in the log and still returns a sprite, leaving its error argument unused.
    resources->SetSpriteLoader([](const std::filesystem::path& file, std::string*) -> std::shared_ptr<Sprite> {
      std::string why;
      if (auto sprite = LoadSpriteFromFile(file, &why)) return sprite;
      Log::Warning("WebPlatform: the image '" + file.string() + "' cannot be used (" + why +
                   "); drawing a magenta placeholder instead");
      return PlaceholderSprite();
    });
    resources->SetMissingFallback<Sprite>([] { return PlaceholderSprite(); });
  }
}

void WebPlatform::FitCanvas() {
  double cssWidth = 0, cssHeight = 0;
  // When the size cannot be read, the canvas and the letterbox keep their last values.
  if (emscripten_get_element_css_size(options_.canvasSelector.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
    return;
  // A canvas of 800 by 600 CSS pixels at a ratio of 1.5 gets 1200 by 900 real ones. A ratio below
  // 1, as when the page is zoomed out, counts as 1.
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int currentWidth = 0, currentHeight = 0;
  emscripten_get_canvas_element_size(options_.canvasSelector.c_str(), &currentWidth, &currentHeight);
  // Setting a canvas size clears the canvas even when the size is the same, so it is set on a
  // change alone.
  if (currentWidth != pixelWidth || currentHeight != pixelHeight)
    emscripten_set_canvas_element_size(options_.canvasSelector.c_str(), pixelWidth, pixelHeight);
  // The letterbox takes both sizes because pointer events arrive in CSS pixels while drawing uses
  // real ones.
  letterbox_ = Letterbox({static_cast<float>(cssWidth), static_cast<float>(cssHeight)},
                         {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});
}

void WebPlatform::Apply(const PageEvent& event, Input& input) {
  const Vec2 screen = letterbox_.WindowToScreen(event.point);
  switch (event.kind) {
    case Kind::KeyDown: input.KeyDown(event.code, PressMoment(event)); break;
    case Kind::ControlKeyDown: input.ControlKeyDown(event.code); break;
    case Kind::KeyUp: input.KeyUp(event.code); break;
    case Kind::MouseDown: input.MouseButtonDown(event.code, screen, PressMoment(event)); break;
    case Kind::MouseUp: input.MouseButtonUp(event.code, screen); break;
    case Kind::MouseMove: input.MouseMoved(screen); break;
    case Kind::TouchBegan: input.TouchBegan(event.code, screen, PressMoment(event)); break;
    case Kind::TouchMoved: input.TouchMoved(event.code, screen); break;
    case Kind::TouchEnded: input.TouchEnded(event.code, screen); break;
    case Kind::TouchCanceled: input.TouchEnded(event.code, screen, true); break;
    // The page's state events just set flags; BeginFrame turns them into a pause or a resume.
    case Kind::Hidden: hidden_ = true; break;
    case Kind::Shown: hidden_ = false; break;
    case Kind::Blurred: blurred_ = true; break;
    case Kind::Focused: blurred_ = false; break;
  }
}

double WebPlatform::PressMoment(const PageEvent& event) const {
  // The stamp taken on arrival is preferred because it read the audio clock at that moment; the
  // fallback estimates from the frame times.
  return event.pressedAt ? *event.pressedAt : DspAtPageTime(event.atMs);
}

double WebPlatform::DspAtPageTime(double atMs) const {
  // Within the time since the last frame: the clock stood still while paused, and a late event
  // (a stalled page) counts from the last frame on.
  return std::clamp(frameDsp_ + (atMs - frameAtMs_) / 1000.0, previousFrameDsp_, frameDsp_);
}

void WebPlatform::SampleGamepads(Input& input) {
  std::map<long, WebGamepads::PadState> pads;
  // This call takes the snapshot that the status calls below read. If it fails, the map stays
  // empty and Apply treats the known pads as disconnected.
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
      EmscriptenGamepadEvent status;
      if (emscripten_get_gamepad_status(i, &status) != EMSCRIPTEN_RESULT_SUCCESS || !status.connected) continue;
      // The entry is made after the connected test, since being in the map is what tells Apply
      // that a pad is there.
      WebGamepads::PadState& pad = pads[i];
      pad.name = status.id;
      pad.mapping = status.mapping;
      pad.changedAtMs = status.timestamp;
      // The status holds 64 buttons at most, so the limit keeps the loop inside its array.
      for (int b = 0; b < std::min(status.numButtons, 64); ++b) pad.down.push_back(status.digitalButton[b] != 0);
    }
  }
  gamepads_.Apply(pads, input, [this](double atMs) { return DspAtPageTime(atMs); });
}

void WebPlatform::ApplyPending(Input& input) {
  size_t applied = 0;
  while (applied < pending_.size()) {
    Apply(pending_[applied++], input);
    // Stops at an event that changes whether the page is away, and leaves the rest for the next
    // frame. If Hidden and Shown were applied together they would cancel out, and the game would
    // not be told of the pause.
    if (PageAway() != paused_) break;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void WebPlatform::BeginFrame(float, Input& input, PlatformEvents& events) {
  if (shutDown_) return;
  // The letterbox is brought up to date first because Apply maps the queued pointer positions
  // through it.
  FitCanvas();
  // Both frame times must be set before any event is applied: DspAtPageTime places fallback and
  // gamepad presses between them.
  previousFrameDsp_ = frameDsp_;
  frameAtMs_ = emscripten_get_now();
  frameDsp_ = audio_ ? audio_->dspTime() : 0.0;
  ApplyPending(input);
  SampleGamepads(input);
  // pauseChanged is written just on a change, so a frame without one leaves it as the caller
  // passed it.
  if (PageAway() != paused_) {
    paused_ = PageAway();
    events.pauseChanged = paused_;
  }
  if (audio_) {
    // This is also where the sound comes back after Queue stopped it for a hidden page.
    audio_->Pause(paused_);  // the DSP clock stands still while the page is away
    audio_->Pump();
  }
}

void WebPlatform::Present(World& world) {
  if (shutDown_ || !renderer_) return;
  // Drawing uses the same letterbox that mapped this frame's pointer events, so a tap lands on
  // what is seen.
  renderer_->SetLetterbox(letterbox_);
  renderer_->Render(world);
}

void WebPlatform::Shutdown() {
  // A second call does nothing, so an explicit Shutdown followed by the destructor is fine.
  if (shutDown_) return;
  shutDown_ = true;
  UnregisterCallbacks();
  if (renderer_) renderer_->Release();  // while the context still exists
  renderer_ = nullptr;
  // Holds a renderer only if Install did not run; it too has to go before the context does.
  pendingRenderer_.reset();
  audio_ = nullptr;
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  context_ = 0;
}

}  // namespace engine
