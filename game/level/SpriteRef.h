#pragma once
// A sprite named in a data asset by its resource path ("sprites/dot"). The sprite is loaded when
// the asset is read while an Engine is running; without one (tools, plain tests) only the path
// is kept. A path that finds no sprite leaves `sprite` empty (the resource loader says why).

#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace pivot {

struct SpriteRef {
  std::string path;
  std::shared_ptr<engine::Sprite> sprite;

  // Loads `path` through the running Engine's resources; an empty path is no sprite.
  static SpriteRef Load(std::string path);
};

}  // namespace pivot
