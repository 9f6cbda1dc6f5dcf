#pragma once
// The OpenGL renderer and the World's RenderTarget, for any backend that opens an OpenGL 3.3 core
// or OpenGL ES 3.0 context (the SDL backend does): draws each frame's sprites, trails and user
// interface through the three sprite shaders, in a few batched draw calls, into an offscreen frame
// of the letterboxed screen's size, then copies that frame into the window between black bars.
//
// Supports: OpenGL 3.3 core and OpenGL ES 3.0 (same shaders, different first lines), straight
// (not premultiplied) alpha blending, the camera's background colour (black without a camera),
// reading the last frame back (screenshots, tests) at any time because it stays in its offscreen
// frame. Does not: depth testing (the draw list's order decides), multisampling, post effects.
//
// All methods must be called on the thread that owns the GL context, while it is current.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Letterbox.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/gl/FrameBuilder.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlShaderProgram.h"
#include "engine/render/gl/GlTextureCache.h"
#include "engine/render/gl/SpriteShaderSources.h"

namespace engine {

class World;

class GlRenderer final : public RenderTarget {
 public:
  // Compiles the shaders and makes the buffers; null with the reason in *error. Text is drawn
  // with `fonts` (the backend's font library).
  static std::unique_ptr<GlRenderer> Create(const GlFunctions& gl, GlFlavour flavour,
                                            std::unique_ptr<FontRasteriser> fonts, std::string* error);
  ~GlRenderer() override;

  Vec2 screenSize() const override { return letterbox_.screenSize(); }
  std::int64_t presentedFrames() const override { return presentedFrames_; }

  // Where the screen sits in the window; set before each Render.
  void SetLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }
  const Letterbox& letterbox() const { return letterbox_; }

  // Builds and draws one frame of the world into the window's back buffer (not swapped).
  void Render(World& world);
  // Draws what the frame builder already holds (benchmarks, tests).
  void Draw();
  // The last frame drawn, top row first; empty before the first.
  RgbaImage ReadFrame() const;

  // Draw calls issued by the last frame.
  int lastDrawCalls() const { return lastDrawCalls_; }
  FrameBuilder& frame() { return frame_; }
  // Frees every GL object; later calls draw nothing. Call while the context is still current.
  void Release();

 private:
  GlRenderer(const GlFunctions& gl, std::unique_ptr<FontRasteriser> fonts);
  bool Init(GlFlavour flavour, std::string* error);
  void EnsureTarget(int width, int height);
  void UploadGeometry();
  GLuint TextureFor(const BatchTexture& texture);
  void UpdateAtlas();
  void DrawBatches();
  void CopyToWindow();

  // A copy of the table: a caller's table may go before the renderer does.
  const GlFunctions gl_;
  FrameBuilder frame_;
  GlTextureCache textures_;
  GlShaderProgram programs_[3];
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLuint target_ = 0, targetTexture_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  GLuint atlasTexture_ = 0;
  std::uint64_t atlasGeneration_ = 0;
  Letterbox letterbox_;
  std::int64_t presentedFrames_ = 0;
  int lastDrawCalls_ = 0;
  bool released_ = false;
};

}  // namespace engine
