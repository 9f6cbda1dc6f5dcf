#pragma once
// The tile template: the node a FloorObject lives on, with the references the tile needs.
//
//   Floor      FloorObject, BoxCollider2D 1 x 1 on the "Floor" physics layer
//   ├ Sprite   SpriteRenderer: the tile piece (floorsprite); carries the piece's rotation
//   └ Icon     SpriteRenderer drawn above it (iconsprite): fast, slow, camera or portal icon
//
// A landed tap later adds a TapMark child with the template's mark sprites.
//
// The sprites come from a FloorTemplateContent; PlaceholderFloorContent paints simple ones
// (the straight piece runs left to right, the bent piece joins the bottom edge to the right
// edge) until the game's own sprites are packaged.

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "game/level/SpriteData.h"
#include "game/play/TapMark.h"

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
  TapMarkSprites marks;
};

// Painted placeholder sprites, one world unit per tile, and four colour variants. The tap marks,
// a fifth of a tile wide with a dark rim so that they show on every tile colour: an early tap a
// cool blue triangle, a late one a warm orange square, an on-time one a small white disc.
FloorTemplateContent PlaceholderFloorContent();

// Registers the tile template at kFloorTemplatePath (replacing an earlier registration).
void RegisterFloorTemplate(engine::World& world, FloorTemplateContent content);

}  // namespace pivot
