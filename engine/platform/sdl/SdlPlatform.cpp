/*
 * Connects the engine to SDL: it opens a window with a renderer, hands the audio output and the
 * renderer to the World, and turns SDL's event queue into stamped input. Events gather in pending_
 * from both WaitUntil, between frames, and BeginFrame, which then applies them in order. Present
 * draws, saves a requested screenshot and swaps. After Install the World owns the renderer and the
 * audio output, while raw pointers to them stay here, so Shutdown has to run while the World still
 * exists. Once shutDown_ is set, BeginFrame and Present do nothing.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/platform/sdl/SdlDisplayConnection.h"
#include "engine/platform/sdl/TtfFontRasteriser.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

// The window comes first because the renderer is built from its GL functions and flavour. If the
// renderer fails, the local window pointer closes the window again on return.
std::unique_ptr<SdlPlatform> SdlPlatform::Open(SdlPlatformOptions options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlPlatform> {
    if (error) *error = why;
    return nullptr;
  };
  std::string why;
  auto window = SdlWindow::Open(options.window, &why);
  if (!window) return fail(why);
  auto renderer = GlRenderer::Create(window->gl(), window->flavour(),
                                     std::make_unique<TtfFontRasteriser>(options.font), &why);
  if (!renderer) return fail("the renderer cannot start: " + why);
  Log::Info("SdlPlatform: " + std::string(window->flavour() == GlFlavour::Core33 ? "OpenGL " : "OpenGL ES ") +
            window->description() + (window->vsync() ? ", vsync on" : ", vsync off"));
  // The constructor is private, so std::make_unique cannot be used here.
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(options), std::move(window), std::move(renderer)));
}

SdlPlatform::SdlPlatform(SdlPlatformOptions options, std::unique_ptr<SdlWindow> window,
                         std::unique_ptr<GlRenderer> renderer)
    : options_(std::move(options)), window_(std::move(window)), pendingRenderer_(std::move(renderer)) {
  // The raw pointer stays good when Install moves the ownership to the World, since the object
  // itself does not move.
  renderer_ = pendingRenderer_.get();
  renderer_->SetLetterbox(window_->letterbox());
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
    // Remembered so that Shutdown quits only subsystems that did start.
    eventsStarted_ = true;
  } else {
    Log::Warning(std::string("SdlPlatform: gamepads cannot be used (SDL: ") + SDL_GetError() + ")");
  }
}

SdlPlatform::~SdlPlatform() { Shutdown(); }

std::shared_ptr<Sprite> SdlPlatform::PlaceholderSprite() {
  // Built on the first call and shared from then on, so many broken images cost one 64 by 64
  // texture.
  static const std::shared_ptr<Sprite> placeholder =
      Sprite::FromTexture(Texture::Solid("placeholder", 64, 64, Color(1, 0, 1, 1)));
  return placeholder;
}

// The order matters: audio_ is taken before the pointer is moved away, and the press watcher needs
// audio_ for its clock.
void SdlPlatform::Install(World& world) {
  auto audio = SdlAudioOutput::Open(options_.audio);
  audio_ = audio.get();
  world.AddService<AudioOutput>(std::move(audio));
  StartPressWatcher();
  if (pendingRenderer_) world.AddService<RenderTarget>(std::move(pendingRenderer_));
  if (auto* resources = world.FindService<Resources>()) {
    // The loader captures nothing and PlaceholderSprite is static, so the World may call it
    // without depending on this object's lifetime. It leaves its error argument untouched, because
    // a failure still yields a sprite and is logged here.
    resources->SetSpriteLoader([](const std::filesystem::path& file, std::string*) -> std::shared_ptr<Sprite> {
      std::string why;
      if (auto sprite = LoadSpriteFromFile(file, &why)) return sprite;
      Log::Warning("SdlPlatform: the image '" + file.string() + "' cannot be used (" + why +
                   "); drawing a magenta placeholder instead");
      return PlaceholderSprite();
    });
    // A missing image is warned about by Resources; the window still shows where it belongs.
    resources->SetMissingFallback<Sprite>([] { return PlaceholderSprite(); });
  }
}

// The letterbox is refreshed before the events are applied, because pointer positions are mapped
// through it. The extra ReadEventsNow collects what came in since the last WaitUntil, so it joins
// this frame.
void SdlPlatform::BeginFrame(float, Input& input, PlatformEvents& events) {
  if (shutDown_) return;
  ++frame_;
  translator_.SetLetterbox(window_->letterbox());
  WindowActions actions;
  ReadEventsNow();
  for (const StampedEvent& stamped : pending_) translator_.Handle(stamped.event, input, events, actions, stamped.dspTime);
  pending_.clear();
  if (actions.toggleFullscreen) window_->ToggleFullscreen();
  if (actions.screenshot) screenshotRequested_ = true;
  // Only the state after all events counts: focus lost and regained within one batch leaves both
  // sides equal, and no pause is reported.
  if (translator_.paused() != paused_) ApplyPause(translator_.paused(), events);
  if (audio_) audio_->Advance();
  // frame_ was already raised above, so a limit of 3 asks to quit during the third call.
  if (options_.frameLimit > 0 && frame_ >= options_.frameLimit) events.quitRequested = true;
}

void SdlPlatform::ApplyPause(bool paused, PlatformEvents& events) {
  paused_ = paused;
  events.pauseChanged = paused;
  if (audio_) audio_->SetPaused(paused);  // the DSP clock stands still while the application is paused
}

void SdlPlatform::Present(World& world) {
  if (shutDown_ || !renderer_) return;
  renderer_->SetLetterbox(window_->letterbox());
  renderer_->Render(world);
  if (screenshotRequested_) {
    // Cleared before saving, so a failed save is reported once and not tried again each frame.
    screenshotRequested_ = false;
    SaveScreenshot(NextScreenshotName());
  }
  window_->Swap();
}

// Leaves pressWatcher_ null when there is no audio clock, when the option is off or when the
// watcher cannot start; ReadEventsNow then keeps the time of reading.
void SdlPlatform::StartPressWatcher() {
  if (!audio_ || !options_.stampOnArrival) return;
  std::string why;
  // The watcher's callback holds this raw pointer, so the watcher has to be destroyed before the
  // audio output is closed.
  SdlAudioOutput* audio = audio_;
  pressWatcher_ = XInputPressWatcher::Start(window_->handle(), [audio] { return audio->DspTimeNow(); }, &why);
  if (!pressWatcher_) {
    Log::Info("SdlPlatform: presses are stamped as the window reads them (" + why + ")");
    return;
  }
  // The X events behind SDL's: their key codes and server times name each press for the watcher.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Drains SDL's queue without blocking. Without audio each event is stamped 0.0.
void SdlPlatform::ReadEventsNow() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Stamped as it is read (SDL's own timestamps are whole milliseconds on another clock),
    // unless the watcher saw the press arrive earlier, during a frame.
    const double now = audio_ ? audio_->DspTimeNow() : 0.0;
    if (event.type == SDL_SYSWMEVENT) {
      // The X message is borrowed from SDL, so the press is extracted at once and the event itself
      // is not queued.
      if (auto press = XPressOf(event)) windowPress_ = press;
      continue;
    }
    // SDL turns each X event into at most one event of its own right after it: the X press
    // belongs to this event only when the kinds agree (a wheel turn is an X button press too).
    double stamp = now;
    const bool key = event.type == SDL_KEYDOWN && windowPress_ && windowPress_->kind == XPressIdentity::Kind::Key;
    const bool button =
        event.type == SDL_MOUSEBUTTONDOWN && windowPress_ && windowPress_->kind == XPressIdentity::Kind::Button;
    // The earlier time wins: a press seen at 12.480 and read at 12.492 gets 12.480, while a
    // watcher time of 12.493 is cut to 12.492. A stamp therefore never lies after the reading.
    if ((key || button) && pressWatcher_)
      if (auto arrived = pressWatcher_->TakeStamp(*windowPress_)) stamp = std::min(*arrived, now);
    // Dropped after every ordinary event, matched or not, so that an old X press cannot lend its
    // stamp to a later one.
    windowPress_.reset();
    pending_.push_back({event, stamp});
  }
}

int SdlPlatform::DisplayDescriptor() const { return window_ ? DisplayConnectionDescriptor(window_->handle()) : -1; }

void SdlPlatform::WaitUntil(std::chrono::steady_clock::time_point due) {
  using Clock = std::chrono::steady_clock;
  if (shutDown_) return Platform::WaitUntil(due);
  const int descriptor = DisplayDescriptor();
  // Without a connection to wait on, or with gamepads (whose events do not come through it),
  // input is read every millisecond.
  constexpr auto kReadEvery = std::chrono::milliseconds(1);
  while (true) {
    // Read before sleeping: events already fetched from the connection into a client-side queue no
    // longer make the descriptor readable, and ppoll could sleep past them. This also means one
    // read even when `due` has passed.
    ReadEventsNow();
    const auto now = Clock::now();
    if (now >= due) return;
    auto wait = due - now;
    // With a gamepad open and 7 ms left, the loop sleeps 1 ms at a time and reads in between.
    if (descriptor < 0 || translator_.gamepadCount() > 0) wait = std::min<Clock::duration>(wait, kReadEvery);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    // timespec wants the nanoseconds below one second: 1,500,000,000 becomes 1 s and 500,000,000
    // ns.
    const timespec timeout{static_cast<time_t>(nanos / 1'000'000'000), static_cast<long>(nanos % 1'000'000'000)};
    pollfd display{descriptor, POLLIN, 0};
    // With no descriptor this is a plain sleep. The result can be ignored, because a timeout, new
    // data and a signal all lead back to reading events and checking the clock.
    ppoll(descriptor >= 0 ? &display : nullptr, descriptor >= 0 ? 1 : 0, &timeout, nullptr);
  }
}

RgbaImage SdlPlatform::ReadFrame() const { return renderer_ && !shutDown_ ? renderer_->ReadFrame() : RgbaImage{}; }

bool SdlPlatform::SaveScreenshot(const std::filesystem::path& file) {
  std::string why;
  if (WritePng(ReadFrame(), file, &why)) {
    Log::Info("SdlPlatform: screenshot saved to " + file.string());
    return true;
  }
  Log::Warning("SdlPlatform: no screenshot: " + why);
  return false;
}

// The frame number keeps names apart within one second: frames 120 and 125 get different endings.
std::filesystem::path SdlPlatform::NextScreenshotName() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return options_.screenshotFolder / ("pivot-" + std::string(stamp) + "-" + std::to_string(frame_) + ".png");
}

// May run twice, as the destructor calls it too. Each step needs something a later step removes,
// so keep the order. Afterwards window_ is null and window() must not be called.
void SdlPlatform::Shutdown() {
  if (shutDown_) return;
  // Has to precede shutDown_ = true, after which ReadFrame returns an empty image.
  if (!options_.screenshotFile.empty()) SaveScreenshot(options_.screenshotFile);
  shutDown_ = true;
  if (renderer_) renderer_->Release();  // while the context still exists
  renderer_ = nullptr;
  // Still holds the renderer if Install never ran; it has to go before the window and its context.
  pendingRenderer_.reset();
  pressWatcher_.reset();  // it reads the audio clock
  if (audio_) audio_->Close();
  audio_ = nullptr;
  translator_.CloseGamepads();
  window_.reset();
  if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  eventsStarted_ = false;
}

}  // namespace engine
