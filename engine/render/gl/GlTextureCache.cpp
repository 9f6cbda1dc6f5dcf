/*
 * Hands out a GL texture name for each engine texture, uploading on the first request. Get stamps
 * an entry with the frame number it is given, and Evict compares those stamps with the current
 * frame, so both must be fed from the same counter. A failed upload is remembered as an entry
 * named 0, which Get turns into the placeholder. The white and placeholder textures live outside
 * the map and stay until Release.
 */
#include "engine/render/gl/GlTextureCache.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

GlTextureCache::GlTextureCache(const GlFunctions& gl) : gl_(gl) {}

// Leaves the new texture bound. The filter must be set because GL's default minifying filter
// expects mipmaps, and without them the texture would count as incomplete.
GLuint GlTextureCache::MakeSolid(const std::uint8_t (&rgba)[4]) {
  GLuint name = 0;
  gl_.GenTextures(1, &name);
  gl_.BindTexture(GL_TEXTURE_2D, name);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return name;
}

GLuint GlTextureCache::white() {
  if (!white_) white_ = MakeSolid({255, 255, 255, 255});
  return white_;
}

GLuint GlTextureCache::placeholder() {
  if (!placeholder_) placeholder_ = MakeSolid({255, 0, 255, 255});
  return placeholder_;
}

GLuint GlTextureCache::Get(const Texture* texture, std::int64_t frame) {
  if (!texture) return white();
  // One lookup both finds and inserts. A refused texture keeps its entry with name 0, so it is
  // neither uploaded nor warned about again on each frame, until eviction drops the entry.
  auto [it, added] = entries_.try_emplace(texture->id());
  if (added) it->second.name = Upload(*texture);
  it->second.lastUsed = frame;
  return it->second.name ? it->second.name : placeholder();
}

GLuint GlTextureCache::Upload(const Texture& texture) {
  // 0 means not asked yet; the limit is read once, at the first upload.
  if (maxSize_ == 0) gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
  if (texture.width() > maxSize_ || texture.height() > maxSize_) {
    Log::Warning("GlRenderer: the texture '" + texture.name() + "' (" + std::to_string(texture.width()) + "x" +
                 std::to_string(texture.height()) + ") is larger than this GPU allows (" + std::to_string(maxSize_) +
                 " px); drawing a magenta placeholder. Make the image smaller");
    return 0;  // Get's caller falls back to the placeholder
  }
  GLuint name = 0;
  gl_.GenTextures(1, &name);
  gl_.BindTexture(GL_TEXTURE_2D, name);
  const GLint filter = texture.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL can hold several errors, one per call to GetError. Eight tries at most, so that a context
  // which keeps reporting errors cannot hang the loop.
  for (int i = 0; i < 8 && gl_.GetError() != GL_NO_ERROR; ++i) {
  }  // forget errors of earlier calls, so the check below is about this upload
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels().data());
  if (GLenum error = gl_.GetError(); error != GL_NO_ERROR) {
    // The name exists even though its storage was refused, so it is deleted here.
    gl_.DeleteTextures(1, &name);
    Log::Warning("GlRenderer: the GPU refused the texture '" + texture.name() + "' (GL error " +
                 std::to_string(error) + "); drawing a magenta placeholder");
    return 0;
  }
  return name;
}

void GlTextureCache::Evict(std::int64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Strictly greater: an entry exactly 600 frames old stays. Entries named 0 go too, which gives
    // a refused texture another try later.
    if (frame - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.name) gl_.DeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlTextureCache::Release() {
  for (auto& [id, entry] : entries_)
    if (entry.name) gl_.DeleteTextures(1, &entry.name);
  // Cleared along with the two names below, so a second call finds nothing to delete.
  entries_.clear();
  if (white_) gl_.DeleteTextures(1, &white_);
  if (placeholder_) gl_.DeleteTextures(1, &placeholder_);
  white_ = placeholder_ = 0;
}

}  // namespace engine
