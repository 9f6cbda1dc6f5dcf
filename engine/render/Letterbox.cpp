/*
 * Fits the game's screen into the drawable once, at construction, then maps window points onto it
 * using the stored scale and offsets.
 */
#include "engine/render/Letterbox.h"

#include <cmath>

namespace engine {

Letterbox::Letterbox(Vec2 windowSize, Vec2 drawableSize, float aspect) {
  if (windowSize.x <= 0 || windowSize.y <= 0 || drawableSize.x <= 0 || drawableSize.y <= 0 || aspect <= 0) return;
  windowSize_ = windowSize;
  pixelsPerPoint_ = {drawableSize.x / windowSize.x, drawableSize.y / windowSize.y};
  drawableHeight_ = drawableSize.y;
  // Fit the height first; a window too narrow for it is fitted by its width instead.
  float height = drawableSize.y;
  // A 1920 x 1080 drawable at 9:16 gives 607.5, rounded to 608, and bars of 656 pixels on each
  // side.
  float width = std::round(height * aspect);
  if (width > drawableSize.x) {
    width = drawableSize.x;
    // A 900 x 2000 drawable would need a width of 1125, so it becomes 900 x 1600 with y = 200.
    height = std::round(width / aspect);
  }
  viewport_.width = static_cast<int>(width);
  viewport_.height = static_cast<int>(height);
  viewport_.x = static_cast<int>(std::floor((drawableSize.x - width) / 2));
  viewport_.y = static_cast<int>(std::floor((drawableSize.y - height) / 2));
}

Vec2 Letterbox::WindowToScreen(Vec2 windowPoint) const {
  const float px = windowPoint.x * pixelsPerPoint_.x;
  const float pyFromTop = windowPoint.y * pixelsPerPoint_.y;
  // Flips y before the viewport's offset is taken off, since that offset is measured from the
  // bottom.
  const float pyFromBottom = drawableHeight_ - pyFromTop;
  return {px - static_cast<float>(viewport_.x), pyFromBottom - static_cast<float>(viewport_.y)};
}

}  // namespace engine
