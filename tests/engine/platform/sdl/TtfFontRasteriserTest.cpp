// The SDL backend's fonts as the glyph atlas uses them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/sdl/TtfFontRasteriser.h"
#include "engine/render/gl/GlyphAtlas.h"

using namespace engine;

namespace {

TEST(GlyphAtlasFonts, AMissingFontFileFallsBackToDejaVuWithOneWarning) {
  LogCapture log;
  GlyphAtlas atlas(std::make_unique<TtfFontRasteriser>("/nonexistent/font.ttf"));
  EXPECT_TRUE(atlas.hasFont());
  // Asking for a glyph shows that the fallback font really draws.
  EXPECT_NE(atlas.Find(24, false, U'x'), nullptr);
  // Counted after the lookup, so neither opening the font nor finding a glyph may add a second
  // warning.
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "/nonexistent/font.ttf"));
}

}  // namespace
