/*
 * Both measurements clamp the font size through GlyphAtlas::ClampPixelSize before asking the
 * atlas, as TextLayout::Layout does, so measured and drawn sizes agree.
 */
#include "engine/render/gl/GlyphAtlasTextMeasurer.h"

#include <algorithm>

#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/TextLayout.h"

namespace engine {

float GlyphAtlasTextMeasurer::LineWidth(std::string_view line, float fontSize, bool bold) {
  TextLayout::DecodeUtf8(line, codePoints_);
  return static_cast<float>(TextLayout::LineWidth(codePoints_, GlyphAtlas::ClampPixelSize(fontSize), bold, atlas_));
}

float GlyphAtlasTextMeasurer::BlockHeight(int lineCount, float fontSize, bool bold) {
  const FontMetrics metrics = atlas_.Metrics(GlyphAtlas::ClampPixelSize(fontSize), bold);
  // A count below 1 measures as one line; three lines with height 20 and skip 24 give 20 + 24 * 2
  // = 68.
  return static_cast<float>(metrics.height + metrics.lineSkip * (std::max(lineCount, 1) - 1));
}

}  // namespace engine
