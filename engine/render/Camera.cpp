/*
 * Picks the camera that a frame is drawn with and packs a camera's settings and node transform
 * into a CameraView, which does the coordinate conversions.
 */
#include "engine/render/Camera.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The first camera made among those that pass `wanted`.
template <class Wanted>
Camera* FirstMade(const std::vector<Camera*>& cameras, Wanted wanted) {
  // Comparing creation indices makes the result independent of the order in which the registry
  // lists the cameras.
  Camera* best = nullptr;
  for (Camera* camera : cameras)
    if (camera->isActiveAndEnabled() && wanted(*camera) &&
        (!best || camera->creationIndex() < best->creationIndex()))
      best = camera;
  return best;
}

}  // namespace

Camera::Camera() : creationIndex_(RenderRegistry::NextCreationIndex()) {}

void Camera::SetOrthographicSize(float halfHeight) {
  // Written as a negated comparison so that NaN is refused too; the previous size stays in force.
  if (!(halfHeight > 0)) {
    Log::Warning(std::string("Camera '").append(node().name()).append(
        "': orthographic size ignored; it is half the view height and must be greater than 0"));
    return;
  }
  orthographicSize_ = halfHeight;
}

void Camera::SetAspect(float widthOverHeight) {
  if (!(widthOverHeight > 0)) {
    Log::Warning(std::string("Camera '").append(node().name()).append(
        "': aspect ignored; it is the screen's width over its height and must be greater than 0"));
    return;
  }
  aspect_ = widthOverHeight;
}

Ref<Camera> Camera::main(World& world) {
  const RenderRegistry* registry = RenderRegistry::Find(world);
  if (!registry) return nullptr;
  // The flag is searched in a pass of its own, so a flagged camera wins even over an older one
  // that has the main camera's name.
  if (Camera* flagged = FirstMade(registry->cameras(), [](const Camera& c) { return c.isMain(); }))
    return flagged;
  return FirstMade(registry->cameras(),
                   [](const Camera& c) { return c.node().name() == kMainCameraName; });
}

CameraView Camera::view() const {
  CameraView v;
  v.orthographicSize = orthographicSize_;
  v.aspect = aspect_;
  // Read from the node at each call, so the returned view is a snapshot that does not follow later
  // moves.
  v.position = node().position().xy();
  v.roll = node().eulerAngles().z;
  v.background = background_;
  v.depth = depth_;
  return v;
}

}  // namespace engine
