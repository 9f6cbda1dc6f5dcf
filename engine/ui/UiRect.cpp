/*
 * Resolves an element's anchors, pivot and size against its parent's rectangle; the setters just
 * store numbers, and Layout works out the geometry from them and the node's transform each time it
 * is called.
 */
#include "engine/ui/UiRect.h"

namespace engine {

void UiRect::Stretch(float margin) {
  SetAnchors({0, 0}, {1, 1});
  // The pivot and node position are left as they were, so a non-zero margin comes out even with a
  // centred pivot at position zero.
  sizeDelta_ = {-2 * margin, -2 * margin};
}

void UiRect::Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  SetAnchor(anchor);
  pivot_ = pivot;
  sizeDelta_ = size;
  node().SetLocalPosition({position.x, position.y, node().localPosition().z});
}

UiLocalLayout UiRect::Layout(const Node& node, const UiRect* rect, const LocalRect& parentRect) {
  const Vec3 position = node.localPosition();
  const Vec3 scale = node.localScale();
  const float rotation = node.localEulerAngles().z;
  UiLocalLayout out;
  if (!rect) {
    // A plain node: the parent's rectangle, seen through the node's own transform.
    out.rect = parentRect;
    out.toParent = Affine2D::TRS(position.xy(), rotation, scale.xy());
    return out;
  }
  const Vec2 spanMin{parentRect.x + rect->anchorMin_.x * parentRect.width,
                     parentRect.y + rect->anchorMin_.y * parentRect.height};
  const Vec2 spanMax{parentRect.x + rect->anchorMax_.x * parentRect.width,
                     parentRect.y + rect->anchorMax_.y * parentRect.height};
  const Vec2 size{spanMax.x - spanMin.x + rect->sizeDelta_.x, spanMax.y - spanMin.y + rect->sizeDelta_.y};
  // Example along x: parent from -50 to 50, anchors 0 and 1, sizeDelta -40, pivot 0.5 give size
  // 60, reference 0 and a local rectangle starting at -30.
  const Vec2 reference{spanMin.x + (spanMax.x - spanMin.x) * rect->pivot_.x,
                       spanMin.y + (spanMax.y - spanMin.y) * rect->pivot_.y};
  out.rect = {-rect->pivot_.x * size.x, -rect->pivot_.y * size.y, size.x, size.y};
  out.toParent = Affine2D::TRS(reference + position.xy(), rotation, scale.xy());
  return out;
}

}  // namespace engine
