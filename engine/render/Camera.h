#pragma once
// An orthographic camera at its node: the node's world position is the centre of the view and
// the node's world rotation about z is the camera's roll. orthographicSize is half the view's
// height in world units; aspect (width / height) is kept up to date by the backend from the
// screen it draws to.
//
// Camera::main(world) is the camera the frame is drawn with: among cameras that are enabled on
// active nodes, the first made with isMain set, else the first made on a node named
// "Main Camera"; none when there is neither.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraName = "Main Camera";

  Camera();

  static Ref<Camera> main(World& world);

  float orthographicSize() const { return orthographicSize_; }
  // Sizes that are not positive are refused with a warning.
  void SetOrthographicSize(float halfHeight);
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  // Among several cameras without a main one, the one with the greatest depth is drawn.
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  float aspect() const { return aspect_; }
  // Aspects that are not positive are refused with a warning.
  void SetAspect(float widthOverHeight);
  bool isMain() const { return isMain_; }
  void SetMain(bool isMain) { isMain_ = isMain; }

  // The view as it is now, from the node's world transform.
  CameraView view() const;

  Vec2 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    return view().WorldToScreen(world, screenSize);
  }
  Vec3 ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const {
    return view().ScreenToWorld(screen, screenSize);
  }

  std::uint64_t creationIndex() const { return creationIndex_; }

 protected:
  void OnEnable() override { membership_.Join(world()); }
  void OnDisable() override { membership_.Leave(); }

 private:
  float orthographicSize_ = 5.f;
  Color background_ = Color::Black();
  float depth_ = 0.f;
  float aspect_ = 16.f / 9.f;
  bool isMain_ = false;
  std::uint64_t creationIndex_;
  RegistryMembership<Camera> membership_{this};
};

}  // namespace engine
