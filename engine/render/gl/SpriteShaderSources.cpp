/*
 * Assembles shader text from a header chosen by flavour, shared declarations and one main function
 * per sprite shader. The vertex stage is the same for all three and only projects the position and
 * passes the other attributes on. Its `out` names and types must match the `in` declarations in
 * kFragmentCommon, or the program will not link.
 */
#include "engine/render/gl/SpriteShaderSources.h"

namespace engine {
namespace {

// GLSL allows only white space and comments before #version, so this text must come first in each
// source.
std::string Header(GlFlavour flavour) {
  // High precision keeps texture coordinates of large atlases exact on ES devices.
  return flavour == GlFlavour::Core33 ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

const char* const kVertexBody = R"(
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
in vec2 a_effect;        // x: shininess, y: outline width in texture pixels
in vec4 a_uvRect;        // the sprite's rectangle: uLeft, vTop, uRight, vBottom
in vec4 a_outlineColor;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_effect;
out vec4 v_uvRect;
out vec4 v_outlineColor;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_effect = a_effect;
  v_uvRect = a_uvRect;
  v_outlineColor = a_outlineColor;
  gl_Position = u_viewProjection * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kFragmentCommon = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_effect;
in vec4 v_uvRect;
in vec4 v_outlineColor;
uniform sampler2D u_texture;
out vec4 fragColor;
)";

const char* const kDefaultMain = R"(
void main() {
  fragColor = texture(u_texture, v_uv) * v_color;
}
)";

// Dividing by the rectangle's size and restoring its sign gives 0 to 1 across the sprite even if
// an edge pair is reversed. The band fades out 0.18 from its centre: shininess 0 puts the centre
// at -0.3 and 1 puts it at 1.3, both clear of the 0 to 1 range, while 0.5 lights the middle
// diagonal. Alpha is left alone.
const char* const kShineMain = R"(
void main() {
  vec4 base = texture(u_texture, v_uv) * v_color;
  vec2 size = v_uvRect.zw - v_uvRect.xy;
  vec2 local = (v_uv - v_uvRect.xy) / max(abs(size), vec2(1e-6)) * sign(size);
  // 0 at the top-left corner, 1 at the bottom-right one.
  float along = (local.x + local.y) * 0.5;
  float centre = mix(-0.3, 1.3, clamp(v_effect.x, 0.0, 1.0));
  float band = 1.0 - smoothstep(0.0, 0.18, abs(along - centre));
  base.rgb = mix(base.rgb, vec3(1.0), band * 0.85);
  fragColor = base;
}
)";

// Takes the highest alpha from 16 directions at full and half width; the half step catches details
// thinner than the ring. Dividing by the combined alpha yields colour that is not premultiplied,
// and the 1e-5 floor avoids dividing by zero where nothing covers the pixel.
const char* const kOutlineMain = R"(
vec4 SampleInside(vec2 uv) {
  vec2 low = min(v_uvRect.xy, v_uvRect.zw);
  vec2 high = max(v_uvRect.xy, v_uvRect.zw);
  if (uv.x < low.x || uv.y < low.y || uv.x > high.x || uv.y > high.y) return vec4(0.0);
  return texture(u_texture, uv);
}
void main() {
  vec4 base = SampleInside(v_uv) * v_color;
  float width = v_effect.y;
  if (width <= 0.0) {
    fragColor = base;
    return;
  }
  vec2 texel = 1.0 / vec2(textureSize(u_texture, 0));
  float around = 0.0;
  for (int i = 0; i < 16; ++i) {
    float angle = 6.2831853 * float(i) / 16.0;
    vec2 offset = vec2(cos(angle), sin(angle)) * texel * width;
    around = max(around, SampleInside(v_uv + offset).a);
    around = max(around, SampleInside(v_uv + offset * 0.5).a);
  }
  float outlineAlpha = v_outlineColor.a * around * v_color.a;
  // The sprite lies over its outline.
  float alpha = base.a + outlineAlpha * (1.0 - base.a);
  vec3 rgb = (base.rgb * base.a + v_outlineColor.rgb * outlineAlpha * (1.0 - base.a)) / max(alpha, 1e-5);
  fragColor = vec4(rgb, alpha);
}
)";

}  // namespace

std::string SpriteVertexShaderSource(GlFlavour flavour) { return Header(flavour) + kVertexBody; }

std::string SpriteFragmentShaderSource(GlFlavour flavour, SpriteShader shader) {
  const char* main = shader == SpriteShader::Shine ? kShineMain : shader == SpriteShader::Outline ? kOutlineMain : kDefaultMain;
  return Header(flavour) + kFragmentCommon + main;
}

const char* SpriteShaderName(SpriteShader shader) {
  switch (shader) {
    case SpriteShader::Shine: return "Sprites/Shine";
    case SpriteShader::Outline: return "Sprites/Outline";
    case SpriteShader::Default: break;
  }
  // Also reached by a value outside the enum, matching the fallback to kDefaultMain above.
  return "Sprites/Default";
}

}  // namespace engine
