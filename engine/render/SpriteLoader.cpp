/*
 * Gets the sprite by decoding a texture and wrapping it; when decoding fails, LoadPng has already
 * reported why, so null is passed on.
 */
#include "engine/render/SpriteLoader.h"

#include <utility>

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> LoadSpriteFromFile(const std::filesystem::path& png, std::string* error) {
  auto texture = Texture::LoadPng(png, error);
  if (!texture) return nullptr;
  return Sprite::FromTexture(std::move(texture));
}

}  // namespace engine
