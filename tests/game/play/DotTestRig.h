#pragma once
// Two dots over a small level built from a level string, in a bare World stepped by hand. The
// song position is set before each frame (the clock itself does not run: its node is inactive),
// so every sweep angle is known exactly. The game root sits on an inactive node too: the dots
// only read and write its fields.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/Conductor.h"
#include "game/base/GameWorld.h"
#include "game/fx/CameraTemplate.h"
#include "game/fx/GameCamera.h"
#include "game/play/DotObject.h"
#include "game/play/DotTemplates.h"
#include "game/play/FloorTemplate.h"
#include "game/play/Game.h"
#include "game/play/LevelLoader.h"
#include "tests/game/audio/ConductorTestAccess.h"

namespace pivot::testing_support {

struct DotTestRig {
  static constexpr float kCrotchet = 0.5f;  // 120 beats per minute
  static constexpr float kDt = 1.f / 60.f;

  explicit DotTestRig(std::string_view level) {
    physics = &world.AddService(std::make_unique<engine::Physics2D>(
        engine::Physics2DSettings{.cellSize = 1.f, .layers = {"Floor", "UI"}}));
    RegisterFloorTemplate(world, PlaceholderFloorContent());
    RegisterDotTemplates(world, PlaceholderDotContent());
    gameWorld = world.CreateNode("World")->AddComponent<GameWorld>();
    LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, level);

    engine::Ref<engine::Node> root = world.CreateNode("Root");
    root->SetActive(false);
    game = root->AddComponent<Game>();
    clock = root->AddComponent<Conductor>();
    ClockOf(*clock).crotchet = kCrotchet;
    game->m_conductor = clock;
    camera = BuildGameCamera(world, PlaceholderCameraContent());
    game->gameCamera = camera;

    dot = LevelLoader::createGameEntity<DotObject>(kDotTemplatePath, gameWorld->node());
    other = LevelLoader::createGameEntity<DotObject>(kDotOtherTemplatePath, gameWorld->node());
    // What the game root's Initialize and the play state's "ready" do with the dots.
    dot->Initialize(game, other, false, false);
    other->Initialize(game, dot, false, true);
    game->SetChoosenDot(dot);
    dot->InitFirstAngle();
    dot->ischosen = true;
  }

  // One frame at the given song position.
  void Frame(float songPosition, float dt = kDt) {
    ClockOf(*clock).songPosition = songPosition;
    world.BeginFrame(dt);
    world.RunUpdates();
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
  }
  // A tap handled at this song position: the pivot switches in the frame.
  void TapAt(float songPosition) {
    Pivot().SwitchChosen();
    Frame(songPosition);
  }

  DotObject& Pivot() { return dot->ischosen ? *dot : *other; }
  DotObject& Moving() { return dot->ischosen ? *other : *dot; }
  FloorObject& Tile(int index) { return static_cast<FloorObject&>(*gameWorld->GetObject(index)); }

  // Writes every dot event into `journal` as "<event> <dot> <tile seqID or none>".
  void Record() {
    for (DotObject* d : {dot.get(), other.get()}) {
      d->onDamage.Join([this](DotObject* who) { journal.push_back("damage " + who->name()); });
      d->onStop.Join([this](DotObject* who) { journal.push_back("stop " + who->name()); });
      d->onHit.Join([this](DotObject* who, FloorObject* tile) {
        journal.push_back("hit " + who->name() + " " + std::to_string(tile->seqID));
      });
      d->onSwitched.Join([this](DotObject* who, FloorObject* tile) {
        journal.push_back("switched " + who->name() + " " + (tile ? std::to_string(tile->seqID) : "none"));
      });
    }
  }

  engine::World world;
  engine::Physics2D* physics = nullptr;
  engine::Ref<GameWorld> gameWorld;
  engine::Ref<Game> game;
  engine::Ref<Conductor> clock;
  engine::Ref<GameCamera> camera;
  engine::Ref<DotObject> dot, other;
  std::vector<std::string> journal;
};

}  // namespace pivot::testing_support
