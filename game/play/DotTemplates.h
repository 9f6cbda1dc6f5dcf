#pragma once
// The two dot templates, built the way a template file would build them:
//
//   Dot        DotObject, SpriteRenderer (the dot; spriteRender), TrailRenderer (trailRenderer)
//   └ Ring     Ring (dot = the DotObject above), SpriteRenderer (the ring, drawn under the dot)
//
// "prefabs/Dot" is the first dot and "prefabs/DotOther" the second; they differ in colour only.
// The level data's dot sprites replace the template's sprite when the dots are initialised.
// PlaceholderDotContent paints simple sprites until the game's own are packaged.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"

namespace pivot {

inline constexpr const char* kDotTemplatePath = "prefabs/Dot";
inline constexpr const char* kDotOtherTemplatePath = "prefabs/DotOther";

struct DotTemplateContent {
  std::shared_ptr<engine::Sprite> dot;       // the first dot
  std::shared_ptr<engine::Sprite> dotOther;  // the second dot
  std::shared_ptr<engine::Sprite> ring;      // the ring round the pivot
  engine::Color trail{1, 1, 1, 0.6f};        // trail colour at the dot (fades to clear)
  engine::Color trailOther{1, 1, 1, 0.6f};
};

// A red and a blue disc half a tile wide, and a white ring one tile wide.
DotTemplateContent PlaceholderDotContent();

// Registers both dot templates (replacing earlier registrations). Missing sprites are reported
// here, while the scene is being put together, rather than as invisible dots in play.
void RegisterDotTemplates(engine::World& world, DotTemplateContent content);

}  // namespace pivot
