# The browser build (emscripten): the engine without the SDL backend, the game, and the page.
# Emscripten's compiler sees only its own system folder, so the few header-only Debian libraries the
# code uses (nlohmann JSON, stb) are put on the include path by themselves, through a folder of
# links in the build tree; engine/platform/web/shims fills the gaps of emscripten's C++ library.
set(PIVOT_WEB_SYSTEM_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${PIVOT_WEB_SYSTEM_HEADERS})
foreach(library nlohmann stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/web.sh (it installs the Debian packages)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${PIVOT_WEB_SYSTEM_HEADERS}/${library} SYMBOLIC)
endforeach()
# The renderer's GL types and entry point signatures (GL/glcorearb.h, from libgl-dev); emscripten's
# own GL folder lacks that header, and the rest of Debian's GL folder would clash with its gl.h.
if(NOT EXISTS /usr/include/GL/glcorearb.h)
  message(FATAL_ERROR "/usr/include/GL/glcorearb.h is missing: run scripts/setup.sh (libgl-dev)")
endif()
file(MAKE_DIRECTORY ${PIVOT_WEB_SYSTEM_HEADERS}/GL)
file(CREATE_LINK /usr/include/GL/glcorearb.h ${PIVOT_WEB_SYSTEM_HEADERS}/GL/glcorearb.h SYMBOLIC)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/engine/platform/web/shims ${PIVOT_WEB_SYSTEM_HEADERS})

# Single-threaded (threads would need cross-origin isolation from the server); C++ exceptions on.
add_compile_options(-fexceptions)
# The coroutine shim (engine/platform/web/shims/coroutine) rests on the experimental names, which
# this compiler marks as going away in its next release.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
