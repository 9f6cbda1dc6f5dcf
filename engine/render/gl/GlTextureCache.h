#pragma once
// GPU copies of the engine's textures, uploaded on first use and keyed by Texture::id() (textures
// never change after they are made, so one upload is enough). A texture that has not been drawn
// for kEvictAfterFrames frames is freed; it is uploaded again if it comes back.
//
// Supports: point and linear filtering as the texture asks, a 1x1 white texture for untextured
// quads and trails, and a magenta placeholder (with one warning naming the texture) for a texture
// the GPU refuses, such as one larger than GL_MAX_TEXTURE_SIZE. Does not: mipmaps, wrapping
// modes other than clamp to edge.

#include <cstdint>
#include <unordered_map>

#include "engine/render/gl/GlFunctions.h"

namespace engine {

class Texture;

class GlTextureCache {
 public:
  static constexpr std::int64_t kEvictAfterFrames = 600;

  explicit GlTextureCache(const GlFunctions& gl);
  // The GL name of the texture (uploading it now if needed); the white texture for null.
  GLuint Get(const Texture* texture, std::int64_t frame);
  GLuint white();
  GLuint placeholder();
  // Frees textures unused since kEvictAfterFrames frames before `frame`.
  void Evict(std::int64_t frame);
  // Frees everything; call while the context is current.
  void Release();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    GLuint name = 0;
    std::int64_t lastUsed = 0;
  };
  GLuint Upload(const Texture& texture);
  GLuint MakeSolid(const std::uint8_t (&rgba)[4]);

  const GlFunctions& gl_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  GLuint white_ = 0;
  GLuint placeholder_ = 0;
  GLint maxSize_ = 0;
};

}  // namespace engine
