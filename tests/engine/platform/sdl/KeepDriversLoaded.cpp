// Mesa's GL drivers keep a few allocations until the process ends, but SDL unloads them when its
// last window closes; LeakSanitizer then finds allocations it can attribute to no module and
// reports them as leaks. Loading the drivers once up front and pinning every loaded library
// (RTLD_NODELETE) keeps them mapped, so their still-reachable memory is not reported. Leaks in our
// own code are still reported (D-Bus's are suppressed for every test program, see
// tests/sanitizer/LeakSuppressions.cpp).

#include <dlfcn.h>
#include <link.h>

#include <SDL2/SDL.h>

#include "engine/platform/sdl/SdlWindow.h"

namespace {

int PinLibrary(struct dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && info->dlpi_name[0] != '\0') dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

// Opens a GL context (and an ES one) once before the tests so that the drivers are loaded, then pins them.
struct PinDrivers {
  PinDrivers() {
    const char* display = SDL_getenv("DISPLAY");
    if (!display || !*display) return;
    // SDL loads and unloads these while it looks for a context; loading them first, never to be
    // unloaded, keeps their allocations attributable.
    for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    engine::SdlWindowOptions options;
    options.hidden = true;
    options.width = 90;
    options.height = 160;
    std::string ignored;
    auto window = engine::SdlWindow::Open(options, &ignored);
    dl_iterate_phdr(PinLibrary, nullptr);
    // And the OpenGL ES path, which loads other libraries.
    window.reset();
    options.core = {9, 9};
    window = engine::SdlWindow::Open(options, &ignored);
    dl_iterate_phdr(PinLibrary, nullptr);
    // And the path that finds neither.
    window.reset();
    options.es = {9, 9};
    window = engine::SdlWindow::Open(options, &ignored);
    dl_iterate_phdr(PinLibrary, nullptr);
  }
} pinDrivers;

}  // namespace
