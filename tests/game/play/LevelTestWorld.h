#pragma once
// A bare World with the physics layers the tiles need, the tile template and a world node, for
// building levels without an Engine.

#include <memory>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/base/GameWorld.h"
#include "game/play/FloorTemplate.h"

namespace pivot::testing_support {

struct LevelTestWorld {
  LevelTestWorld() {
    physics = &world.AddService(std::make_unique<engine::Physics2D>(
        engine::Physics2DSettings{.cellSize = 1.f, .layers = {"Floor", "UI"}}));
    content = PlaceholderFloorContent();
    RegisterFloorTemplate(world, content);
    gameWorld = world.CreateNode("World")->AddComponent<GameWorld>();
  }

  engine::World world;
  engine::Physics2D* physics = nullptr;
  FloorTemplateContent content;
  engine::Ref<GameWorld> gameWorld;
};

}  // namespace pivot::testing_support
