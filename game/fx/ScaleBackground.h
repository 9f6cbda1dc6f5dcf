#pragma once
// Stretches the background sprite of its node to fill the main camera's view, and again
// whenever the camera zooms (a change of its orthographic size). A change of screen size alone,
// with the camera unchanged, does not resize it.
//
// With KeepAspectRatio the sprite is scaled by the same factor on both axes, the larger of the
// two that fill the view's width and height, so it keeps its proportions and still covers the
// whole view (the overflow is cut off by the screen's edges).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pivot {

class ScaleBackground : public engine::Component {
 public:
  bool KeepAspectRatio = true;
  bool ExecuteOnUpdate = true;

  // Fits the node's local scale to the main camera's view (see above). Needs a SpriteRenderer
  // with a sprite on this node and a main camera; without them nothing changes.
  void Resize(bool keepAspect = false);

  engine::Vec3 appliedScale() const { return m_scale; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec3 m_scale{1, 1, 1};
  engine::Node* m_cacheTrans = nullptr;
  float m_lastCamSize = 0;
};

}  // namespace pivot
