#pragma once
// Where a user-interface element sits inside its parent's rectangle.
//
// The layout model (all lengths in canvas units, x to the right, y up):
//   - anchorMin and anchorMax are points of the parent's rectangle in normalised coordinates
//     ((0, 0) its bottom-left corner, (1, 1) its top-right one). Equal anchors pin the element to
//     one point; different anchors make it stretch with the parent along that axis.
//   - The element's size is the span between its anchors plus sizeDelta. With equal anchors
//     sizeDelta is simply the size; with anchors (0, 0)-(1, 1) and sizeDelta (-40, -40) the
//     element fills its parent with a 20-unit margin all round.
//   - pivot is a normalised point of the element's own rectangle. The node's local position
//     (x, y) is the pivot's offset from the anchor reference point, which is the point of the
//     anchor span at the pivot's fraction (with equal anchors: the anchor point itself).
//   - The node's local scale (x, y) and rotation (Euler z, degrees, counterclockwise) scale and
//     turn the element about its pivot; its children follow, as they do for any node.
// A node under a canvas that has no UiRect fills its parent's rectangle and applies its own
// transform about the parent's pivot, so plain nodes can group elements.
//
// Defaults: anchors and pivot at the centre, size 100 x 100.

#include "engine/core/Math.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/UiComponent.h"

namespace engine {

// A rectangle in some element's local space: bottom-left corner and size, canvas units.
struct LocalRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool operator==(const LocalRect&) const = default;
};

// An element's place once laid out: its rectangle in its own local space (the pivot at the
// origin) and the transform from that space into its parent's local space.
struct UiLocalLayout {
  LocalRect rect;
  Affine2D toParent;
};

class UiRect final : public UiComponent {
 public:
  UiRect() : UiComponent(UiComponentKind::Rect) {}

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  // Pins the element to one point of its parent.
  void SetAnchor(Vec2 point) { SetAnchors(point, point); }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 sizeDelta) { sizeDelta_ = sizeDelta; }
  // With equal anchors the size is sizeDelta; the name reads better at call sites.
  void SetSize(Vec2 size) { sizeDelta_ = size; }
  // Fills the parent, less `margin` on every side.
  void Stretch(float margin = 0);

  // Convenience: anchors, pivot, position and size in one call.
  void Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);

  // Lays out `node` (with `rect` its UiRect, or null for a plain node) inside a parent rectangle
  // given in the parent's local space.
  static UiLocalLayout Layout(const Node& node, const UiRect* rect, const LocalRect& parentRect);

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
