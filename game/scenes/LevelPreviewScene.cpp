/*
 * Builds a level string into tiles and then fits an orthographic camera around them. The string is
 * kept in the scene's builder, so each load lays the same level again.
 */
#include "game/scenes/LevelPreviewScene.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/base/GameWorld.h"
#include "game/play/FloorObject.h"
#include "game/play/FloorTemplate.h"
#include "game/play/LevelLoader.h"

namespace pivot {
namespace {

constexpr float kMarginTiles = 1.5f;

// Centres the camera on the tiles and zooms out until every one is in view.
void FrameTiles(engine::Camera& camera, const GameWorld& world) {
  // The bounds start at the origin, so the origin is in view as well, and a world without tiles
  // still gives a valid frame.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int k = 0; k < world.Count(); ++k) {
    engine::Vec3 p = world.GetObject(k)->node().position();
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  camera.node().SetPosition({(minX + maxX) / 2, (minY + maxY) / 2, -10});
  float halfHeight = (maxY - minY) / 2 + kMarginTiles;
  float halfWidth = (maxX - minX) / 2 + kMarginTiles;
  // The size is half the view's height, so the half width is divided by the aspect: tiles spanning
  // 8 by 2 from the origin need 2.5 for the height and 5.5 / 2 = 2.75 for the width at aspect 2,
  // and 2.75 wins.
  camera.SetOrthographicSize(std::max(halfHeight, halfWidth / std::max(camera.aspect(), 0.01f)));
}

void BuildPreview(engine::World& world, const std::string& levelstring) {
  auto cameraNode = world.CreateNode(engine::Camera::kMainCameraName);
  auto camera = cameraNode->AddComponent<engine::Camera>();
  camera->SetBackgroundColor(engine::Color::FromBytes(24, 26, 38));
  auto gameWorld = world.CreateNode("World")->AddComponent<GameWorld>();
  // The tiles must be laid before FrameTiles reads their positions.
  LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, levelstring, "the previewed level");
  FrameTiles(*camera, *gameWorld);
}

}  // namespace

void RegisterLevelPreviewScene(engine::World& world, std::string levelstring) {
  if (!world.HasTemplate(kFloorTemplatePath)) RegisterFloorTemplate(world, PlaceholderFloorContent());
  world.RegisterScene(kLevelPreviewSceneName,
                      [levelstring = std::move(levelstring)](engine::World& w) { BuildPreview(w, levelstring); });
}

}  // namespace pivot
