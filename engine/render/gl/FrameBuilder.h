#pragma once
// The CPU half of drawing a frame: the World's draw list (through RenderCollector), the user
// interface's draw list (through the UI toolkit's UiSystem service, when the World has one; its
// labels wrap and shrink to fit as measured with the atlas's fonts), text laid out into glyphs,
// and everything batched into vertices for the GPU. GlRenderer uploads and draws the result;
// benchmarks time this part on its own ("GL excluded").
//
// Supports: cameras' aspect kept equal to the screen's, frames without a camera (the world part is
// skipped, the UI is still drawn), the glyph atlas rebuilt when it filled up. Does not: touch GL.

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/GlyphAtlasTextMeasurer.h"
#include "engine/render/gl/SpriteBatcher.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class World;

class FrameBuilder {
 public:
  // Text is drawn with these fonts (null: placeholder boxes).
  explicit FrameBuilder(std::unique_ptr<FontRasteriser> fonts);

  // Collects the world and its UI and batches them for a screen of this many pixels.
  void Build(World& world, Vec2 screenSize);
  // Batches lists made elsewhere (tests, benchmarks).
  void Batch(const DrawList& drawList, const UiDrawList& ui);

  const DrawList& drawList() const { return drawList_; }
  const UiDrawList& uiList() const { return ui_; }
  const SpriteBatcher& batcher() const { return batcher_; }
  GlyphAtlas& atlas() { return atlas_; }
  // Measures with the atlas's fonts, for laying text out before it is drawn.
  TextMeasurer& textMeasurer() { return measurer_; }

 private:
  void AddText(const UiText& text);

  RenderCollector collector_;
  DrawList drawList_;
  UiDrawList ui_;
  SpriteBatcher batcher_;
  GlyphAtlas atlas_;
  GlyphAtlasTextMeasurer measurer_{atlas_};
  TextLayout layout_;
  std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
