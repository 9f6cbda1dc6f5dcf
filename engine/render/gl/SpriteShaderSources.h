#pragma once
// The GLSL of the three sprite shaders, written once for both OpenGL 3.3 core and OpenGL ES 3.0
// (only the first lines differ). They share one vertex layout (SpriteVertex) so that the renderer
// can switch between them without touching the vertex buffer.
//
//   Default  texture times vertex colour (the renderer's tint times "_Color").
//   Shine    the default, plus a bright diagonal band that sweeps from the sprite's top-left to
//            its bottom-right corner as "_Shininess" goes from 0 to 1 (off the sprite at both ends).
//   Outline  the default drawn over a border "_Outline" texture pixels wide in "_OutlineColor",
//            found by looking for opaque pixels around each transparent one.

#include <string>

#include "engine/render/gl/SpriteBatcher.h"

namespace engine {

enum class GlFlavour { Core33, Es30 };

// Attribute locations, bound before linking.
enum SpriteAttribute : unsigned {
  kAttributePosition = 0,
  kAttributeUv,
  kAttributeColor,
  kAttributeEffect,
  kAttributeUvRect,
  kAttributeOutlineColor,
};

std::string SpriteVertexShaderSource(GlFlavour flavour);
std::string SpriteFragmentShaderSource(GlFlavour flavour, SpriteShader shader);
const char* SpriteShaderName(SpriteShader shader);

}  // namespace engine
