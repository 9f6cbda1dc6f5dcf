#pragma once
// Where the game's 9:16 portrait screen sits inside a window of any shape, and how window
// coordinates map onto it.
//
// Supports: the largest centred rectangle of the logical aspect that fits the drawable (bars left
// and right on wide windows, above and below on tall ones), high-DPI windows whose drawable has
// more pixels than the window has points, and the conversion of window points (origin top-left,
// y down, as SDL reports mouse and touch positions) to screen pixels (origin bottom-left of the
// drawn area, y up, as Input wants them). Does not: integer scaling or any other aspect.

#include "engine/core/Math.h"

namespace engine {

struct PixelViewport {
  int x = 0, y = 0;           // bottom-left corner in drawable pixels (OpenGL's convention)
  int width = 0, height = 0;
  bool operator==(const PixelViewport&) const = default;
};

class Letterbox {
 public:
  static constexpr float kPortraitAspect = 9.f / 16.f;  // width / height

  Letterbox() = default;
  // windowSize in points, drawableSize in pixels; sizes that are not positive give an empty area.
  Letterbox(Vec2 windowSize, Vec2 drawableSize, float aspect = kPortraitAspect);

  // The drawn area in drawable pixels.
  const PixelViewport& viewport() const { return viewport_; }
  // The drawn area's size in pixels: the RenderTarget's screen size.
  Vec2 screenSize() const {
    return {static_cast<float>(viewport_.width), static_cast<float>(viewport_.height)};
  }
  // A window point to screen pixels. Points over the bars map outside [0, screenSize].
  Vec2 WindowToScreen(Vec2 windowPoint) const;
  // A point given as fractions of the window (SDL's touch positions) to screen pixels.
  Vec2 NormalisedToScreen(Vec2 fraction) const {
    return WindowToScreen({fraction.x * windowSize_.x, fraction.y * windowSize_.y});
  }
  Vec2 windowSize() const { return windowSize_; }

 private:
  PixelViewport viewport_;
  Vec2 windowSize_;
  Vec2 pixelsPerPoint_{1, 1};
  float drawableHeight_ = 0;
};

}  // namespace engine
