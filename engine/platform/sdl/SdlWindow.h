#pragma once
// The game's window and its OpenGL context.
//
// Supports: an OpenGL 3.3 core context, or OpenGL ES 3.0 where core is not offered (the versions
// asked for are options, so tests can ask for the impossible); vsync; a resizable, high-DPI aware,
// portrait window (540x960 points by default); fullscreen on the desktop's resolution and back;
// hidden windows for tests. Neither context: Open fails with a message that says what is
// missing. Does not: several windows, or choosing a display.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Letterbox.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/SpriteShaderSources.h"

namespace engine {

struct GlVersion {
  int major = 3;
  int minor = 3;
};

struct SdlWindowOptions {
  std::string title = "Pivot";
  int width = 540;   // points
  int height = 960;
  bool vsync = true;
  bool hidden = false;
  GlVersion core{3, 3};
  GlVersion es{3, 0};
};

class SdlWindow {
 public:
  // Starts SDL's video subsystem, opens the window and makes its context current; null with the
  // reason in *error.
  static std::unique_ptr<SdlWindow> Open(const SdlWindowOptions& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  std::uint32_t id() const { return SDL_GetWindowID(window_); }
  const GlFunctions& gl() const { return gl_; }
  GlFlavour flavour() const { return flavour_; }
  // What the driver calls itself, e.g. "4.5 (Core Profile) Mesa 22.3.6, llvmpipe".
  const std::string& description() const { return description_; }
  bool vsync() const { return vsync_; }

  Vec2 windowSize() const;
  Vec2 drawableSize() const;
  Letterbox letterbox() const { return Letterbox(windowSize(), drawableSize()); }

  bool fullscreen() const;
  void ToggleFullscreen();
  void Swap() { SDL_GL_SwapWindow(window_); }

 private:
  SdlWindow() = default;
  bool TryContext(const SdlWindowOptions& options, GlFlavour flavour, std::string* why);
  void Destroy();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions gl_;
  GlFlavour flavour_ = GlFlavour::Core33;
  std::string description_;
  bool vsync_ = false;
  bool videoStarted_ = false;
};

}  // namespace engine
