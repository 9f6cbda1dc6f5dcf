#pragma once
// A rectangle of the user interface filled with a sprite or a solid colour, drawn over the
// element's whole rectangle (the sprite is stretched to it).
//
// A sprite with a slice border (SetSliceBorder) is drawn in nine pieces instead, so its corners
// keep their shape at any size (see NineSlice.h); the border is given in the sprite's pixels and
// drawn at borderScale canvas units per sprite pixel.
//
// Drawn colour = color x stateTint, then mixed towards white by stateHighlight (a hovered button) (set by the button, switch or drop-down that uses this image
// as its graphic: pressed and disabled tints) with the alpha of every panel above multiplied in.
// raycastTarget makes the image catch pointer presses itself: a press on it is taken from the
// game (it is not a tap) even when no control is there, as a dialog's backdrop needs; a press
// on a raycast image inside a control counts as a press on that control.

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Sprite;

class Image final : public UiComponent {
 public:
  Image() : UiComponent(UiComponentKind::Image) {}
  explicit Image(Color color) : UiComponent(UiComponentKind::Image), color_(color) {}
  explicit Image(std::shared_ptr<const Sprite> sprite, Color color = Color::White())
      : UiComponent(UiComponentKind::Image), sprite_(std::move(sprite)), color_(color) {}

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  // Null draws a solid colour.
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color tint) { stateTint_ = tint; }

  // 0: none; 1: white.
  float stateHighlight() const { return stateHighlight_; }
  void SetStateHighlight(float amount) { stateHighlight_ = amount; }

  const SliceBorder& sliceBorder() const { return sliceBorder_; }
  float borderScale() const { return borderScale_; }
  void SetSliceBorder(SliceBorder spritePixels, float borderScale = 1) {
    sliceBorder_ = spritePixels;
    borderScale_ = borderScale;
  }

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }

  // color x stateTint, channel by channel, mixed towards white by stateHighlight.
  Color tintedColor() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::White();
  Color stateTint_ = Color::White();
  float stateHighlight_ = 0;
  SliceBorder sliceBorder_;
  float borderScale_ = 1;
  bool raycastTarget_ = false;
};

}  // namespace engine
