/*
 * Turns a resource path into a SpriteRef, with or without a loaded sprite.
 */
#include "game/level/SpriteRef.h"

#include "engine/io/Resources.h"
#include "engine/runtime/Engine.h"

namespace pivot {

SpriteRef SpriteRef::Load(std::string path) {
  SpriteRef ref{std::move(path), nullptr};
  // `path` was moved from above, so from here on only `ref.path` holds the text.
  if (ref.path.empty()) return ref;
  if (engine::Engine* running = engine::Engine::TryCurrent())
    ref.sprite = running->resources().LoadSprite(ref.path);
  return ref;
}

}  // namespace pivot
