#pragma once
// The tile template: the node a FloorObject lives on, with the references the tile needs.
//
//   Floor      FloorObject, BoxCollider2D 1 x 1 on the "Floor" physics layer
//   ├ Sprite   SpriteRenderer: the tile piece (floorsprite); carries the piece's rotation
//   └ Icon     SpriteRenderer drawn above it (iconsprite): fast, slow, camera or portal icon
//
// The sprites come from a FloorTemplateContent; PlaceholderFloorContent paints simple ones
// (the straight piece runs left to right, the bent piece joins the bottom edge to the right
// edge) until the game's own sprites are packaged.

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "game/level/SpriteData.h"

namespace pivot {

inline constexpr const char* kFloorTemplatePath = "prefabs/Floor";
inline constexpr const char* kFloorLayerName = "Floor";

struct FloorTemplateContent {
  std::shared_ptr<engine::Sprite> straight;
  std::shared_ptr<engine::Sprite> bend;
  std::shared_ptr<engine::Sprite> portal;
  std::shared_ptr<engine::Sprite> iconFast;
  std::shared_ptr<engine::Sprite> iconSlow;
  std::shared_ptr<engine::Sprite> iconCamera;
  std::shared_ptr<engine::Sprite> iconPortal;
  std::shared_ptr<const SpriteData> colours;
};

// Painted placeholder sprites, one world unit per tile, and four colour variants.
FloorTemplateContent PlaceholderFloorContent();

// Registers the tile template at kFloorTemplatePath (replacing an earlier registration).
void RegisterFloorTemplate(engine::World& world, FloorTemplateContent content);

}  // namespace pivot
