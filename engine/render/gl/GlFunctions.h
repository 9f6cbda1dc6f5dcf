/*
 * Holds the GL function list once, as a macro that takes another macro, and builds the table from
 * it. Expanded inside GlFunctions, the list declares one pointer per entry; expanded inside Load,
 * it looks the same entries up by name. Members, lookup strings and error texts therefore cannot
 * drift apart. A table has to pass through Load, with a loader for the context in use, before a
 * pointer in it is called.
 */
#pragma once
// The OpenGL entry points the renderer uses, looked up at run time through the context's loader
// (SDL_GL_GetProcAddress on the SDL backend), so that the same code runs on an OpenGL 3.3 core context and on an
// OpenGL ES 3.0 one without linking against a particular GL library's symbols.
//
// Supports: exactly the functions listed below, all of which exist in both OpenGL 3.3 core and
// OpenGL ES 3.0. Does not: extensions.

#include <GL/glcorearb.h>

#include <string>

namespace engine {

// Each row is X(pointer type, function name without its "gl" prefix). The prefix is added in Load,
// so the row for Clear looks up "glClear". To use another function, add one row here; the member
// and its lookup follow. Load fails as a whole when a single name is missing, so a row must name a
// function that both kinds of context offer. Every row but the last needs its trailing backslash,
// or the macro ends early.
#define PIVOT_GL_FUNCTIONS(X)                                         \
  X(PFNGLGETSTRINGPROC, GetString)                                    \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                \
  X(PFNGLGETERRORPROC, GetError)                                      \
  X(PFNGLVIEWPORTPROC, Viewport)                                      \
  X(PFNGLSCISSORPROC, Scissor)                                        \
  X(PFNGLENABLEPROC, Enable)                                          \
  X(PFNGLDISABLEPROC, Disable)                                        \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
  X(PFNGLCLEARPROC, Clear)                                            \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                    \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                          \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                            \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                            \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
  X(PFNGLFINISHPROC, Finish)                                          \
  X(PFNGLCREATESHADERPROC, CreateShader)                              \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
  X(PFNGLDELETESHADERPROC, DeleteShader)                              \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
  X(PFNGLATTACHSHADERPROC, AttachShader)                              \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                      \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
  X(PFNGLBUFFERDATAPROC, BufferData)                                  \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                              \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                        \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                        \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)          \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// A plain table of pointers, cheap enough to copy, which GlRenderer does. The pointers are null
// until Load sets them, and calling a null one crashes. When Load returns false, the entries
// before the missing one are set and those after it are untouched, so such a table must not be
// used for drawing.
struct GlFunctions {
// Turns a row into a member: X(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear = nullptr;",
// which is why calls read gl.Clear(...).
#define PIVOT_GL_MEMBER(type, name) type name = nullptr;
  PIVOT_GL_FUNCTIONS(PIVOT_GL_MEMBER)
#undef PIVOT_GL_MEMBER

  using Loader = void* (*)(const char* name);
  // Looks every function up; false with the first missing name in *missing.
  bool Load(Loader loader, std::string* missing);
};

}  // namespace engine
