/*
 * Opens an SDL window with a GL context that meets a minimum version, trying desktop core first
 * and ES second. Each attempt builds window, context and function table from nothing, and tears
 * them down again on failure, so the second starts clean. The SDL video subsystem is started once
 * for both attempts and stopped by the destructor, after the window is gone.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

void* LoadGlFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

std::string VersionText(GlVersion v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const SdlWindowOptions& options, std::string* error) {
  // Early returns rely on the destructor, which undoes whatever had been started by then.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("the window system cannot start (SDL: ") + SDL_GetError() + ")";
    return nullptr;
  }
  window->videoStarted_ = true;
  // Both reasons are kept, so the final message can explain each refusal.
  std::string coreWhy, esWhy;
  if (window->TryContext(options, GlFlavour::Core33, &coreWhy)) return window;
  if (window->TryContext(options, GlFlavour::Es30, &esWhy)) return window;
  if (error)
    *error = "this system offers neither OpenGL " + VersionText(options.core) + " core (" + coreWhy +
             ") nor OpenGL ES " + VersionText(options.es) + " (" + esWhy +
             "). Update the graphics driver (Mesa's llvmpipe is enough), or run with --headless";
  return nullptr;
}

bool SdlWindow::TryContext(const SdlWindowOptions& options, GlFlavour flavour, std::string* why) {
  const GlVersion wanted = flavour == GlFlavour::Core33 ? options.core : options.es;
  // Clears what the previous attempt asked for. The attributes have to be set before the window is
  // created, because SDL picks the window's pixel format from them.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      flavour == GlFlavour::Core33 ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, wanted.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, wanted.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    *why = std::string("no window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *why = SDL_GetError();
    Destroy();
    return false;
  }
  std::string missing;
  // Function lookup needs a current context, which SDL_GL_CreateContext has just made.
  if (!gl_.Load(LoadGlFunction, &missing)) {
    *why = "the driver lacks " + missing;
    Destroy();
    return false;
  }
  GLint major = 0, minor = 0;
  gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
  gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
  // A driver may give another version than asked. With 3.3 wanted, 3.2 is refused, while 4.0
  // passes because the minor number counts only when the majors are equal.
  if (major < wanted.major || (major == wanted.major && minor < wanted.minor)) {
    *why = "the driver gave version " + std::to_string(major) + "." + std::to_string(minor);
    Destroy();
    return false;
  }
  flavour_ = flavour;
  const auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  // GetString can return null, which must not reach std::string.
  description_ = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
  // True only when vsync was asked for and the driver accepted it, so vsync() reports what is in
  // effect.
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  // Set explicitly, since the interval a new context starts with is up to the driver.
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  // 90 by 160 has the same 9:16 shape as the default 540 by 960.
  SDL_SetWindowMinimumSize(window_, 90, 160);
  return true;
}

// The context goes before its window. Nulling both lets the destructor call this again after a
// failed attempt, and the function table is cleared because its pointers served the deleted
// context.
void SdlWindow::Destroy() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  gl_ = GlFunctions{};
}

SdlWindow::~SdlWindow() {
  Destroy();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Pixels, where windowSize gives points: on a display scaled by two, 540 by 960 points are 1080 by
// 1920 pixels. letterbox() needs both.
Vec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
// recognises the mode that ToggleFullscreen sets.
bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::ToggleFullscreen() {
  const Uint32 mode = fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, mode) != 0)
    Log::Warning(std::string("SdlWindow: cannot switch fullscreen (") + SDL_GetError() + ")");
}

}  // namespace engine
