#include "game/fx/CameraTemplate.h"

#include <cstdint>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace pivot {
namespace {

constexpr int kFlashPixels = 4;
// The overlay is this many resting view heights wide and high: enough for any screen up to four
// times as wide as it is high, and for the pulse, which only makes the view smaller.
constexpr float kFlashCover = 4.f;
// Drawn after the tiles, dots and effects of the play scene.
constexpr int kFlashSortingLayer = 100;

std::shared_ptr<engine::Sprite> WhiteSquare() {
  return engine::Sprite::Create({.texture = engine::Texture::Solid("flash_white", kFlashPixels, kFlashPixels,
                                                                   engine::Color::White()),
                                 .rect = {0, 0, kFlashPixels, kFlashPixels},
                                 .pixelsPerUnit = static_cast<float>(kFlashPixels),
                                 .name = "flash_white"});
}

engine::Ref<engine::SpriteRenderer> BuildFlash(engine::World& world, engine::Node& cameraNode,
                                               const CameraTemplateContent& content) {
  engine::Ref<engine::Node> node = world.CreateNode(kFlashNodeName, &cameraNode);
  engine::Ref<engine::SpriteRenderer> flash =
      node->AddComponent<engine::SpriteRenderer>(content.flash ? content.flash : WhiteSquare());
  flash->SetSortingLayer(kFlashSortingLayer);
  // Back on the tiles' plane, centred on the view.
  node->SetLocalPosition({0, 0, -content.cameraZ});
  const float side = 2.f * content.camsize * kFlashCover;
  node->SetLocalScale({side, side, 1});
  node->SetActive(false);
  return flash;
}

}  // namespace

CameraTemplateContent PlaceholderCameraContent() {
  CameraTemplateContent content;
  content.flash = WhiteSquare();
  return content;
}

engine::Ref<GameCamera> BuildGameCamera(engine::World& world, const CameraTemplateContent& content,
                                        engine::Node* parent) {
  engine::Ref<engine::Node> node = world.CreateNode(engine::Camera::kMainCameraName, parent);
  node->SetActive(false);
  node->SetLocalPosition({0, 0, content.cameraZ});

  engine::Ref<engine::Camera> camera = node->AddComponent<engine::Camera>();
  camera->SetMain(true);
  camera->SetOrthographicSize(content.camsize);
  camera->SetBackgroundColor(content.background);

  engine::Ref<GameCamera> gameCamera = node->AddComponent<GameCamera>();
  gameCamera->camsize = content.camsize;
  gameCamera->pulsemagnitude = content.pulsemagnitude;
  gameCamera->flashBG = BuildFlash(world, *node, content);

  node->SetActive(true);
  return gameCamera;
}

void RegisterCameraTemplate(engine::World& world, CameraTemplateContent content) {
  world.RegisterTemplate(kCameraTemplatePath, [content = std::move(content)](engine::World& w) {
    return engine::Ref<engine::Node>(&BuildGameCamera(w, content)->node());
  });
}

}  // namespace pivot
