/*
 * Draws each frame in two steps: the frame builder's batches go into an offscreen framebuffer, and
 * that picture is then copied into the window. Create hands out a renderer only when Init
 * succeeds. For each frame the letterbox comes first, then Render builds the batches and Draw
 * sizes the target, uploads the geometry, picks program, matrix and texture per batch, and copies
 * the result. The frame counter drives texture eviction and tells ReadFrame whether a picture
 * exists.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Maps screen pixels to clip space with (0, 0) at the bottom left: x becomes 2x / width - 1, so on
// a screen 1280 wide 0, 640 and 1280 become -1, 0 and 1. The translation sits in m[3] because the
// matrix goes to GL untransposed, column by column.
Mat4 ScreenToClip(Vec2 screenSize) {
  Mat4 m;
  m.m[0][0] = 2.f / screenSize.x;
  m.m[1][1] = 2.f / screenSize.y;
  m.m[3][0] = -1.f;
  m.m[3][1] = -1.f;
  return m;
}

// With a buffer bound, GL reads these pointer arguments as byte offsets into the buffer, hence the
// cast.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

// The texture cache keeps a reference to the table, so it gets the member gl_ and not the caller's
// gl, which may go first.
GlRenderer::GlRenderer(const GlFunctions& gl, std::unique_ptr<FontRasteriser> fonts)
    : gl_(gl), frame_(std::move(fonts)), textures_(gl_) {}

GlRenderer::~GlRenderer() = default;  // GL objects go in Release, while the context exists

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlFunctions& gl, GlFlavour flavour,
                                               std::unique_ptr<FontRasteriser> fonts, std::string* error) {
  // std::make_unique cannot reach the private constructor, hence the plain new.
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(gl, std::move(fonts)));
  if (!renderer->Init(flavour, error)) {
    // Init may stop halfway with some objects already made, and the destructor frees none of them.
    renderer->Release();
    return nullptr;
  }
  return renderer;
}

bool GlRenderer::Init(GlFlavour flavour, std::string* error) {
  const std::string vertex = SpriteVertexShaderSource(flavour);
  // The enum's value is the index into programs_, here and in DrawBatches, so the array needs a
  // slot for each shader.
  for (SpriteShader shader : {SpriteShader::Default, SpriteShader::Shine, SpriteShader::Outline}) {
    std::string why;
    if (!programs_[static_cast<int>(shader)].Build(gl_, vertex, SpriteFragmentShaderSource(flavour, shader), &why)) {
      if (error) *error = std::string("the ") + SpriteShaderName(shader) + " shader cannot be built: " + why;
      return false;
    }
  }
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &vertexBuffer_);
  gl_.GenBuffers(1, &indexBuffer_);
  // The VAO records the attribute layout and the index buffer binding, so both are set while it is
  // bound. DrawBatches then gets them back by binding the VAO.
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  struct Attribute {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalised;
    size_t offset;
  };
  // Must follow SpriteVertex. kAttributeEffect reads two floats starting at shininess, so its
  // second value is whatever field comes right after it. Colours are four bytes, normalised so
  // that 255 reaches the shader as 1.0.
  const Attribute attributes[] = {
      {kAttributePosition, 2, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, x)},
      {kAttributeUv, 2, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, u)},
      {kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(SpriteVertex, color)},
      {kAttributeEffect, 2, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, shininess)},
      {kAttributeUvRect, 4, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, uvRect)},
      {kAttributeOutlineColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(SpriteVertex, outlineColor)},
  };
  for (const Attribute& a : attributes) {
    gl_.EnableVertexAttribArray(a.location);
    gl_.VertexAttribPointer(a.location, a.size, a.type, a.normalised, stride, Offset(a.offset));
  }
  gl_.BindVertexArray(0);
  if (GLenum code = gl_.GetError(); code != GL_NO_ERROR) {
    if (error) *error = "the vertex buffers cannot be set up (GL error " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

void GlRenderer::Release() {
  if (released_) return;
  // Makes a second call harmless and turns later Draw and ReadFrame calls into early returns.
  released_ = true;
  for (GlShaderProgram& program : programs_) program.Release(gl_);
  textures_.Release();
  if (atlasTexture_) gl_.DeleteTextures(1, &atlasTexture_);
  if (targetTexture_) gl_.DeleteTextures(1, &targetTexture_);
  if (target_) gl_.DeleteFramebuffers(1, &target_);
  if (vertexBuffer_) gl_.DeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) gl_.DeleteBuffers(1, &indexBuffer_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  atlasTexture_ = targetTexture_ = target_ = vertexBuffer_ = indexBuffer_ = vao_ = 0;
}

void GlRenderer::Render(World& world) {
  // The size comes from the letterbox, so an outdated letterbox would lay the frame out for the
  // old window.
  frame_.Build(world, screenSize());
  Draw();
}

void GlRenderer::Draw() {
  if (released_) return;
  const PixelViewport& view = letterbox_.viewport();
  // Reset before the early return, so that a skipped frame reports zero draw calls.
  lastDrawCalls_ = 0;
  if (view.width <= 0 || view.height <= 0) return;  // a minimised window: nothing to draw into
  EnsureTarget(view.width, view.height);

  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_);
  gl_.Viewport(0, 0, view.width, view.height);
  const DrawList& list = frame_.drawList();
  const Color background = list.hasCamera ? list.camera.background : Color::Black();
  gl_.ClearColor(background.r, background.g, background.b, 1.f);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  DrawBatches();
  CopyToWindow();
  ++presentedFrames_;
  // Eviction walks the whole cache, so it runs every 120 frames. A texture last used at frame 1
  // survives the check at 600 (age 599) and goes at 720 (age 719).
  if (presentedFrames_ % 120 == 0) textures_.Evict(presentedFrames_);
}

void GlRenderer::EnsureTarget(int width, int height) {
  // The storage is kept until the size changes; the names are kept even then.
  if (target_ && width == targetWidth_ && height == targetHeight_) return;
  if (!target_) gl_.GenFramebuffers(1, &target_);
  if (!targetTexture_) gl_.GenTextures(1, &targetTexture_);
  gl_.BindTexture(GL_TEXTURE_2D, targetTexture_);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture_, 0);
  // Logged once per size, not per frame: the size is recorded below even on failure, so the next
  // call returns early.
  if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the offscreen frame of " + std::to_string(width) + "x" + std::to_string(height) +
               " cannot be drawn into; the window may stay black");
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  targetWidth_ = width;
  targetHeight_ = height;
}

void GlRenderer::UploadGeometry() {
  const SpriteBatcher& batcher = frame_.batcher();
  // BufferData replaces the contents but keeps the buffer's name, so the attribute pointers
  // recorded in the VAO stay valid.
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batcher.vertices().size() * sizeof(SpriteVertex)),
                 batcher.vertices().data(), GL_STREAM_DRAW);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batcher.indices().size() * sizeof(std::uint32_t)),
                 batcher.indices().data(), GL_STREAM_DRAW);
}

void GlRenderer::UpdateAtlas() {
  GlyphAtlas& atlas = frame_.atlas();
  // A changed generation means the atlas was reset and its glyphs may have moved, so the whole
  // image is uploaded again.
  const bool fresh = !atlasTexture_ || atlasGeneration_ != atlas.generation();
  int firstRow = 0, rowCount = 0;
  // Taken even when a full upload follows; otherwise the next call would send the same rows again.
  const bool dirty = atlas.TakeDirtyRows(firstRow, rowCount);
  if (!atlasTexture_) {
    gl_.GenTextures(1, &atlasTexture_);
    gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  gl_.BindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Rows are tightly packed; a larger alignment left by other code could make GL skip bytes
  // between them.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh) {
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.size(), atlas.size(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   atlas.pixels().data());
    atlasGeneration_ = atlas.generation();
  } else if (dirty) {
    // Four bytes a pixel: with an atlas 512 wide and firstRow 3, the source starts at byte 3 *
    // 2048 = 6144.
    const size_t rowBytes = static_cast<size_t>(atlas.size()) * 4;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, atlas.size(), rowCount, GL_RGBA, GL_UNSIGNED_BYTE,
                      atlas.pixels().data() + static_cast<size_t>(firstRow) * rowBytes);
  }
}

// May upload and so change the texture binding, which is why DrawBatches binds the returned name
// itself.
GLuint GlRenderer::TextureFor(const BatchTexture& texture) {
  if (texture.glyphAtlas) {
    UpdateAtlas();
    return atlasTexture_;
  }
  return textures_.Get(texture.texture, presentedFrames_);
}

void GlRenderer::DrawBatches() {
  const SpriteBatcher& batcher = frame_.batcher();
  if (batcher.batches().empty()) return;
  UploadGeometry();
  gl_.Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: alpha 0.5 over 1 gives 0.5 + 1
  // * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(vao_);
  gl_.ActiveTexture(GL_TEXTURE0);

  const Mat4 worldToClip = frame_.drawList().camera.WorldToClip();
  const Mat4 screenToClip = ScreenToClip(screenSize());
  GLuint currentProgram = 0;
  int currentSpace = -1;
  for (const SpriteBatch& batch : batcher.batches()) {
    if (batch.indexCount == 0) continue;
    const GlShaderProgram& program = programs_[static_cast<int>(batch.shader)];
    if (program.id() != currentProgram) {
      gl_.UseProgram(program.id());
      currentProgram = program.id();
      // Uniforms belong to a program, so after a switch the matrix has to be set again even if the
      // space is the same.
      currentSpace = -1;
    }
    if (static_cast<int>(batch.space) != currentSpace) {
      const Mat4& matrix = batch.space == DrawSpace::World ? worldToClip : screenToClip;
      gl_.UniformMatrix4fv(program.viewProjectionLocation(), 1, GL_FALSE, &matrix.m[0][0]);
      currentSpace = static_cast<int>(batch.space);
    }
    gl_.BindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
    // firstIndex counts indices while GL wants bytes: index 6 lies at byte 24.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                     Offset(batch.firstIndex * sizeof(std::uint32_t)));
    ++lastDrawCalls_;
  }
  gl_.BindVertexArray(0);
  gl_.UseProgram(0);
  gl_.Disable(GL_BLEND);
}

void GlRenderer::CopyToWindow() {
  const PixelViewport& view = letterbox_.viewport();
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, target_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The bars: the whole window black (clearing ignores the viewport), then the frame over its middle.
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  // Both rectangles have the same size, so pixels are copied one to one. A 1440x1080 frame at x
  // 240 fills columns 240 to 1679.
  gl_.BlitFramebuffer(0, 0, view.width, view.height, view.x, view.y, view.x + view.width, view.y + view.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage GlRenderer::ReadFrame() const {
  RgbaImage image;
  if (released_ || !target_ || presentedFrames_ == 0) return image;
  image.width = targetWidth_;
  image.height = targetHeight_;
  std::vector<std::uint8_t> bottomUp(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, target_);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; images here start at the top.
  image.pixels.resize(bottomUp.size());
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  // With a height of 3, rows 0, 1 and 2 of the image come from rows 2, 1 and 0 of the buffer.
  for (int row = 0; row < image.height; ++row)
    std::copy_n(bottomUp.data() + static_cast<size_t>(image.height - 1 - row) * rowBytes, rowBytes,
                image.pixels.data() + static_cast<size_t>(row) * rowBytes);
  return image;
}

}  // namespace engine
