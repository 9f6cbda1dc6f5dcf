/*
 * Fills the function table by expanding the header's list into one lookup per entry, stopping at
 * the first name the loader cannot find.
 */
#include "engine/render/gl/GlFunctions.h"

namespace engine {

bool GlFunctions::Load(Loader loader, std::string* missing) {
#define PIVOT_GL_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(loader("gl" #name));                \
  if (!name) {                                                     \
    if (missing) *missing = "gl" #name;                            \
    return false;                                                  \
  }
  PIVOT_GL_FUNCTIONS(PIVOT_GL_LOAD)
#undef PIVOT_GL_LOAD
  return true;
}

}  // namespace engine
