#pragma once
// The headless backend's renderer: it draws nothing, it records. Each Present builds the frame's
// DrawList from the World and keeps it, with a count of presented frames, so tests can assert
// on what would have been drawn.
//
// Supports: everything in the DrawList (camera, sprites in draw order, trails, materials and
// effective properties) and the user interface's UiDrawList (when the World has a UiSystem).
// Sprites wholly outside the camera's view are not listed (see RenderCollector).
// Does not: rasterise or read back pixels.

#include <cstdint>

#include "engine/render/DrawList.h"
#include "engine/render/FixedAdvanceTextMeasurer.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class World;

class HeadlessRenderer final : public RenderTarget {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit HeadlessRenderer(int width = kDefaultWidth, int height = kDefaultHeight);

  // Sets every camera's aspect from the screen size, then records the frame.
  void Present(World& world);

  const DrawList& lastFrame() const { return lastFrame_; }
  // What the canvases drew in the last frame (empty in a World without a UiSystem).
  const UiDrawList& lastUi() const { return lastUi_; }
  std::int64_t presentedFrames() const override { return presentedFrames_; }
  Vec2 screenSize() const override { return screenSize_; }
  // A screen size that is not positive is refused with a warning.
  void SetScreenSize(int width, int height);

 private:
  Vec2 screenSize_;
  DrawList lastFrame_;
  UiDrawList lastUi_;
  RenderCollector collector_;
  // Labels that wrap or shrink to fit are measured with a fixed advance per character, so that
  // text layout in headless runs is the same on every machine.
  FixedAdvanceTextMeasurer textMeasurer_;
  std::int64_t presentedFrames_ = 0;
};

}  // namespace engine
