#pragma once
// The root of a user interface drawn in screen space, over the world.
//
// Everything below the canvas node is laid out in canvas units inside the canvas rectangle,
// whose bottom-left corner is the screen's. One canvas unit is scaleFactor(screen) pixels:
//   - ScaleWithScreenSize (the default): the layout is made for referenceResolution and scaled
//     to the screen. matchWidthOrHeight blends which side decides: 0 keeps the reference width
//     across the screen, 1 keeps the reference height, values between blend the two on a
//     logarithmic scale (so 0.5 on a screen twice as wide and half as high gives scale 1).
//   - ConstantPixelSize: one canvas unit is constantScale pixels whatever the screen.
// The canvas rectangle is the screen size divided by the scale factor, so anchored elements
// follow the screen's edges on any aspect ratio.
//
// Canvases are drawn in ascending sortOrder, equal orders in hierarchy order; a canvas drawn
// later is on top and gets pointer presses first. A canvas under another canvas's node is drawn
// as a canvas of its own (with its own scale and order), not as part of the outer one.

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class CanvasRegistry;

enum class CanvasScaleMode { ScaleWithScreenSize, ConstantPixelSize };

class Canvas final : public UiComponent {
 public:
  static constexpr Vec2 kDefaultReferenceResolution{1080, 1920};

  Canvas() : UiComponent(UiComponentKind::Canvas) {}
  ~Canvas() override;

  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
  Vec2 referenceResolution() const { return referenceResolution_; }
  // A resolution that is not positive on both sides is refused with a warning.
  void SetReferenceResolution(Vec2 resolution);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = math::Clamp01(match); }
  float constantScale() const { return constantScale_; }
  void SetConstantScale(float scale);

  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // Pixels per canvas unit on a screen of this size (a screen without pixels gives 1).
  float ScaleFactor(Vec2 screenSize) const;
  // The canvas rectangle in canvas units.
  LocalRect CanvasRect(Vec2 screenSize) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LeaveRegistry();

  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution_ = kDefaultReferenceResolution;
  float match_ = 0.5f;
  float constantScale_ = 1;
  int sortOrder_ = 0;
  std::weak_ptr<CanvasRegistry> registry_;
};

}  // namespace engine
