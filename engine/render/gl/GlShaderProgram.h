#pragma once
// One linked GLSL program for sprite drawing: compiled from sources, its attributes bound to the
// SpriteVertex locations, its view-projection uniform and texture unit looked up once.
//
// Supports: compile and link errors reported with the driver's log. Does not: uniforms other than
// u_viewProjection and u_texture (everything else travels in the vertices, so sprites with
// different properties still share a draw call).

#include <string>

#include "engine/render/gl/GlFunctions.h"

namespace engine {

class GlShaderProgram {
 public:
  GlShaderProgram() = default;
  ~GlShaderProgram() = default;  // Release frees the program; the context may already be gone here

  // False with the driver's message in *error (the program stays empty).
  bool Build(const GlFunctions& gl, const std::string& vertexSource, const std::string& fragmentSource,
             std::string* error);
  void Release(const GlFunctions& gl);

  bool valid() const { return program_ != 0; }
  GLuint id() const { return program_; }
  GLint viewProjectionLocation() const { return viewProjection_; }

 private:
  static GLuint Compile(const GlFunctions& gl, GLenum stage, const std::string& source, std::string* error);

  GLuint program_ = 0;
  GLint viewProjection_ = -1;
};

}  // namespace engine
