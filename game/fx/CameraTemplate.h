#pragma once
// The play scene's camera node, built the way the scene file would build it:
//
//   Main Camera   engine::Camera (orthographic, the frame's main camera), GameCamera with its
//   │             two settings (camsize, pulsemagnitude); 10 units in front of the tiles
//   └ FlashBG     SpriteRenderer: a white square covering the view, drawn over everything;
//                 inactive until a won level flashes it (GameCamera::flashBG)
//
// The overlay rolls and moves with the camera, so it covers the view whatever the roll.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "game/fx/GameCamera.h"

namespace pivot {

inline constexpr const char* kCameraTemplatePath = "prefabs/MainCamera";
inline constexpr const char* kFlashNodeName = "FlashBG";

struct CameraTemplateContent {
  std::shared_ptr<engine::Sprite> flash;  // one world unit square; a white one is painted when none
  float camsize = 5.f;                    // resting half height of the view, in tiles
  float pulsemagnitude = 0.2f;            // how far a hit shrinks the view
  engine::Color background = engine::Color::FromBytes(24, 26, 38);
  float cameraZ = -10.f;                  // in front of the tiles (z is not drawn, only kept)
};

// The defaults above with a painted white overlay.
CameraTemplateContent PlaceholderCameraContent();

// Builds the camera node (at the root level, or under `parent`) and returns its GameCamera.
// The node is filled while inactive and activated last, so GameCamera checks its references only
// once they are all set, whether or not a scene build is open.
engine::Ref<GameCamera> BuildGameCamera(engine::World& world, const CameraTemplateContent& content,
                                        engine::Node* parent = nullptr);

// Registers the camera template at kCameraTemplatePath (replacing an earlier registration).
void RegisterCameraTemplate(engine::World& world, CameraTemplateContent content);

}  // namespace pivot
