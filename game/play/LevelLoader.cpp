/*
 * Turns a level string into tiles in two stages. MakeLevel has the whole string planned first,
 * then walks the plan, making one node per entry from the template, adding it to the world and
 * letting ApplyPlan copy the planned values onto it. Sprites are chosen in a second pass over the
 * finished tiles. Both failures, a refused string and a template that cannot be made, come back as
 * a LevelStringError, and neither leaves tiles in the world.
 */
#include "game/play/LevelLoader.h"

#include <string>

#include "engine/core/Log.h"

namespace pivot {

engine::Ref<engine::Node> LevelLoader::MakeFromTemplate(std::string_view prefab, engine::Node& parent) {
  return parent.world().Instantiate(prefab, engine::Vec3{}, engine::Quat::Identity(), &parent);
}

// Destroys the node just made, so a template without the wanted component leaves no stray node
// under the parent; createGameEntity then returns its null component.
void LevelLoader::ReportMissingComponent(std::string_view prefab, engine::Node& made) {
  engine::Log::Error("LevelLoader: the template \"" + std::string(prefab) +
                     "\" has no component of the requested type on its root node \"" + made.name() +
                     "\"; add it in the template's builder");
  made.world().Destroy(&made);
}

void LevelLoader::ApplyPlan(FloorObject& tile, const TilePlan& plan) {
  // The start tile, seqID 0, keeps the position, direction and number it was made with.
  if (plan.seqID != 0) {
    tile.node().SetLocalPosition({static_cast<float>(plan.x), static_cast<float>(plan.y), 0});
    tile.SetDirection(plan.direction);
    tile.seqID = plan.seqID;
  }
  // From here on a value is written only where the plan has one; otherwise the tile keeps what its
  // template set.
  if (plan.flashycolor) tile.flashycolor = true;
  if (plan.colourschemechange) tile.colourschemechange = *plan.colourschemechange;
  if (plan.speed) tile.Speed = *plan.speed;
  if (plan.rotatecamera) tile.rotatecamera = *plan.rotatecamera;
  if (plan.sfxnum) tile.sfxnum = *plan.sfxnum;
  if (plan.isSpecial) tile.SetIsSpecial(true);
  if (plan.icon != TileIcon::None && tile.iconsprite) {
    switch (plan.icon) {
      case TileIcon::Fast: tile.iconsprite->SetSprite(tile.sprIconFast); break;
      case TileIcon::Slow: tile.iconsprite->SetSprite(tile.sprIconSlow); break;
      case TileIcon::Camera: tile.iconsprite->SetSprite(tile.sprIconCamera); break;
      case TileIcon::None: break;
    }
  }
  if (plan.portalLevel) tile.SetToPortal(*plan.portalLevel);
}

std::optional<LevelStringError> LevelLoader::MakeLevel(GameWorld& world, std::string_view floor,
                                                       std::string_view levelstring,
                                                       std::string_view levelName) const {
  LevelPlan plan = PlanLevel(levelstring);
  if (!plan.ok()) {
    engine::Log::Error("LevelLoader: cannot build " +
                       DescribeLevelStringError(*plan.error, levelName.empty() ? "the level" : levelName) +
                       "; nothing was built");
    return plan.error;
  }

  std::vector<engine::Ref<FloorObject>> tiles;
  tiles.reserve(plan.tiles.size());
  for (const TilePlan& tilePlan : plan.tiles) {
    engine::Ref<FloorObject> tile = createGameEntity<FloorObject>(floor, world.node());
    if (!tile) {
      // Only the template can fail, and it fails on the first tile, before any other is made.
      for (auto& made : tiles) {
        // Taken out of the world's list before its node is destroyed, so the list keeps no entry
        // for a dead tile.
        world.removeObject(made);
        world.world().Destroy(&made->node());
      }
      return LevelStringError{0, "the tile template \"" + std::string(floor) +
                                     "\" could not be made; register it before building a level"};
    }
    world.addObject(tile);
    ApplyPlan(*tile, tilePlan);
    tiles.push_back(tile);
  }
  // Every planned tile was pushed exactly once, so index k means the same tile in both lists.
  for (size_t k = 0; k < tiles.size(); ++k) tiles[k]->SetSpriteFromChar(plan.tiles[k].nextDirection);
  return std::nullopt;
}

}  // namespace pivot
