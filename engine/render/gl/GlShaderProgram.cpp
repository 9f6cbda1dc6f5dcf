/*
 * Turns a vertex and a fragment source into one linked program. Build compiles both stages, fixes
 * the attribute locations, links, and stores the program's name only after all of that succeeded.
 * Each failure path frees what was made so far and passes the driver's log to the caller.
 */
#include "engine/render/gl/GlShaderProgram.h"

#include <vector>

#include "engine/render/gl/SpriteShaderSources.h"

namespace engine {

// Returns the shader's name, which the caller must delete, or 0 after a failure, with nothing left
// to free.
GLuint GlShaderProgram::Compile(const GlFunctions& gl, GLenum stage, const std::string& source, std::string* error) {
  GLuint shader = gl.CreateShader(stage);
  const char* text = source.c_str();
  // A null length array tells GL that the text ends at its NUL.
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the final NUL and may be 0 when there is no log. One zero byte is
  // the least, so log.data() is a valid, empty string then.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error)
    *error = std::string(stage == GL_VERTEX_SHADER ? "the vertex shader" : "the fragment shader") +
             " does not compile: " + log.data();
  gl.DeleteShader(shader);
  return 0;
}

bool GlShaderProgram::Build(const GlFunctions& gl, const std::string& vertexSource, const std::string& fragmentSource,
                            std::string* error) {
  GLuint vertex = Compile(gl, GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return false;
  GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) {
    gl.DeleteShader(vertex);
    return false;
  }
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vertex);
  gl.AttachShader(program, fragment);
  // Locations take effect at link time, so these calls must come before LinkProgram. They are the
  // same constants GlRenderer::Init uses for the vertex layout, which lets one VAO serve all three
  // programs.
  gl.BindAttribLocation(program, kAttributePosition, "a_position");
  gl.BindAttribLocation(program, kAttributeUv, "a_uv");
  gl.BindAttribLocation(program, kAttributeColor, "a_color");
  gl.BindAttribLocation(program, kAttributeEffect, "a_effect");
  gl.BindAttribLocation(program, kAttributeUvRect, "a_uvRect");
  gl.BindAttribLocation(program, kAttributeOutlineColor, "a_outlineColor");
  gl.LinkProgram(program);
  gl.DeleteShader(vertex);  // the program keeps them while it lives
  gl.DeleteShader(fragment);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string("the shader program does not link: ") + log.data();
    gl.DeleteProgram(program);
    return false;
  }
  program_ = program;
  // -1 if the linked program has no such active uniform; GL ignores a matrix set at -1.
  viewProjection_ = gl.GetUniformLocation(program, "u_viewProjection");
  // Uniform1i acts on the program in use. Unit 0 matches the GL_TEXTURE0 that DrawBatches makes
  // active.
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "u_texture"), 0);
  gl.UseProgram(0);
  return true;
}

void GlShaderProgram::Release(const GlFunctions& gl) {
  if (program_) gl.DeleteProgram(program_);
  program_ = 0;
}

}  // namespace engine
