#pragma once
// A rectangle of the user interface filled with a sprite or a solid colour, drawn over the
// element's whole rectangle (the sprite is stretched to it).
//
// Drawn colour = color x stateTint (set by the button, switch or drop-down that uses this image
// as its graphic: pressed and disabled tints) with the alpha of every panel above multiplied in.
// raycastTarget makes the image catch pointer presses itself: a press on it is taken from the
// game (it is not a tap) even when no control is there, as a dialog's backdrop needs; a press
// on a raycast image inside a control counts as a press on that control.

#include <memory>

#include "engine/core/Math.h"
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

  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }

  // color x stateTint, channel by channel.
  Color tintedColor() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::White();
  Color stateTint_ = Color::White();
  bool raycastTarget_ = false;
};

}  // namespace engine
