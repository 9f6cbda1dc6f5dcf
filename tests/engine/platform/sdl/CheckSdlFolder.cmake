# Fails unless every file in FOLDER (engine/platform/sdl) talks to SDL: outside comments it names
# an SDL or SDL2_ttf identifier (SDL_..., TTF_...) or includes an SDL header. A header counts when
# the source file of the same name does, since it declares the class that makes those calls. Code
# that needs no SDL (drawing with OpenGL, clocks, images) belongs in the engine's other modules,
# where any backend can use it.
if(NOT IS_DIRECTORY "${FOLDER}")
  message(FATAL_ERROR "CheckSdlFolder: '${FOLDER}' is not a folder; pass -DFOLDER=<source>/engine/platform/sdl")
endif()
file(GLOB files LIST_DIRECTORIES false "${FOLDER}/*")
if(NOT files)
  message(FATAL_ERROR "CheckSdlFolder: '${FOLDER}' holds no files, so nothing was checked")
endif()

# Whether FILE, its // comments left out, names SDL's or SDL2_ttf's API.
function(names_sdl file out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9])_?(SDL|TTF)_[A-Za-z]" OR code MATCHES "#include <SDL2/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(strangers)
foreach(file IN LISTS files)
  names_sdl("${file}" uses)
  if(NOT uses AND file MATCHES "\\.h$")
    string(REGEX REPLACE "\\.h$" ".cpp" source "${file}")
    names_sdl("${source}" uses)
  endif()
  if(NOT uses)
    get_filename_component(name "${file}" NAME)
    list(APPEND strangers "${name}")
  endif()
endforeach()
if(strangers)
  string(REPLACE ";" ", " strangers "${strangers}")
  message(FATAL_ERROR "CheckSdlFolder: these files in ${FOLDER} do not use SDL: ${strangers}. "
                      "Move them to the module they belong to (engine/render/gl for OpenGL drawing, "
                      "engine/render or engine/audio for code any backend can use).")
endif()
list(LENGTH files count)
message(STATUS "CheckSdlFolder: all ${count} files in ${FOLDER} use SDL")
