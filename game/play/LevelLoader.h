#pragma once
// Builds a level: the level string becomes the chain of tiles in a GameWorld, one tile made from
// the tile template for the start and for every tile letter, numbered in path order and shaped
// from their own letter and the next one's. The layout itself is PlanLevel (LevelPlan.h); this
// class makes the tiles and gives them what the plan says.
//
// A string that cannot be built (it ends with an H that has no argument) is refused before any
// tile is made: an error in the log naming the level and the position, the world left empty,
// and the reason returned so that the caller can tell the player and offer a way home.

#include <optional>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/play/FloorObject.h"
#include "game/level/LevelPlan.h"
#include "game/base/GameWorld.h"

namespace pivot {

class LevelLoader {
 public:
  // Fills `world` (empty when called) with the tiles of `levelstring`, made from the template
  // registered at `floor`. `levelName` ("level 3") only labels the error. Returns none on
  // success; the refusal otherwise (also when the template cannot be made).
  std::optional<LevelStringError> MakeLevel(GameWorld& world, std::string_view floor,
                                            std::string_view levelstring,
                                            std::string_view levelName = {}) const;

  // Makes the template registered at `prefab` at the world origin with no rotation, under
  // `parent` (keeping that world position), and returns its component T; none (and an error in
  // the log) when the template is unknown or has no T on its root node.
  template <class T>
  static engine::Ref<T> createGameEntity(std::string_view prefab, engine::Node& parent) {
    engine::Ref<engine::Node> made = MakeFromTemplate(prefab, parent);
    if (!made) return nullptr;
    engine::Ref<T> component = made->GetComponent<T>();
    if (!component) ReportMissingComponent(prefab, *made);
    return component;
  }

 private:
  static engine::Ref<engine::Node> MakeFromTemplate(std::string_view prefab, engine::Node& parent);
  static void ReportMissingComponent(std::string_view prefab, engine::Node& made);
  static void ApplyPlan(FloorObject& tile, const TilePlan& plan);
};

}  // namespace pivot
