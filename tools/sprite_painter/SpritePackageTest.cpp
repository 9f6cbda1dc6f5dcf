// The painted package, read back the way the game reads it: every sprite loads through
// Resources::LoadSprite at its painted size, the play scene's content takes its sprites at their
// sizes in world units, the painter repeats itself byte for byte, and bad recipes are refused.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/SpriteLoader.h"
#include "game/scenes/PackagedContent.h"
#include "tools/sprite_painter/Recipes.h"
#include "tests/support/ScratchFolder.h"
#include "tools/sprite_painter/SpritePackage.h"

namespace {

namespace fs = std::filesystem;

// The tests run on the real recipes in the source tree and lean on their content: they index world
// 2 and search the text for one particular colour.
const fs::path kRecipes = fs::path(PIVOT_SOURCE_DIR) / "content/sprites/worlds.json";

using pivot::testing::ScratchFolder;

// One painting of the real recipes, shared by the tests that only read it.
class PaintedPackage : public testing::Test {
 protected:
  // Runs once before the suite's first test, so the full-size painting is done a single time. The
  // tests must leave the folder unchanged, because they all read the same one.
  static void SetUpTestSuite() {
    std::string error;
    recipes_ = new sprite_painter::Recipes(*sprite_painter::Recipes::Read(kRecipes, &error));
    folder_ = new ScratchFolder("sprite_painter_package");
    ASSERT_TRUE(sprite_painter::PaintSpritePackage(*recipes_, folder_->path(), &error)) << error;
  }
  static void TearDownTestSuite() {
    delete recipes_;
    delete folder_;
  }

  // Each call builds a new Resources over the shared folder, with the engine's own file loader
  // plugged in, so the PNG files are really decoded.
  engine::Resources Resources() const {
    engine::Resources resources(folder_->path());
    resources.SetSpriteLoader([](const fs::path& file, std::string* error) { return engine::LoadSpriteFromFile(file, error); });
    return resources;
  }

  // Static because gtest constructs a new fixture object for every test, while these must last
  // from SetUpTestSuite to TearDownTestSuite.
  static sprite_painter::Recipes* recipes_;
  static ScratchFolder* folder_;
};

sprite_painter::Recipes* PaintedPackage::recipes_ = nullptr;
ScratchFolder* PaintedPackage::folder_ = nullptr;

TEST_F(PaintedPackage, EverySpriteLoadsAtItsPaintedSize) {
  const sprite_painter::SpriteSizes& sizes = recipes_->sizes;
  struct Expected {
    std::string path;
    int width, height;
  };
  // Sizes come from the recipes rather than from literals, so changing a size there needs no
  // change here.
  std::vector<Expected> expected = {{"sprites/ring", sizes.ring, sizes.ring},
                                    {"sprites/flash", sizes.flash, sizes.flash},
                                    {"sprites/ui_button", sizes.button.width, sizes.button.height},
                                    {"sprites/ui_panel", sizes.panel.width, sizes.panel.height}};
  for (size_t w = 0; w < recipes_->worlds.size(); ++w) {
    const std::string at = "sprites/world" + std::to_string(w) + "/";
    for (const char* tile : {"tile_straight", "tile_bend", "tile_portal", "lit_0"})
      expected.push_back({at + tile, sizes.tile, sizes.tile});
    for (const char* icon : {"icon_fast", "icon_slow", "icon_camera"}) expected.push_back({at + icon, sizes.icon, sizes.icon});
    expected.push_back({at + "icon_portal", sizes.portalIcon, sizes.portalIcon});
    expected.push_back({at + "dot", sizes.dot, sizes.dot});
    expected.push_back({at + "background", sizes.background.width, sizes.background.height});
  }
  engine::Resources resources = Resources();
  for (const Expected& sprite : expected) {
    auto loaded = resources.LoadSprite(sprite.path);
    // An assertion rather than an expectation, since the next lines dereference the sprite.
    ASSERT_TRUE(loaded) << sprite.path;
    EXPECT_EQ(loaded->texture()->width(), sprite.width) << sprite.path;
    EXPECT_EQ(loaded->texture()->height(), sprite.height) << sprite.path;
  }
}

TEST_F(PaintedPackage, StraightLaneRunsLeftToRightAndBendJoinsBottomToRight) {
  engine::Resources resources = Resources();
  auto straight = resources.LoadSprite("sprites/world0/tile_straight")->texture();
  auto bend = resources.LoadSprite("sprites/world0/tile_bend")->texture();
  const int s = straight->width(), mid = s / 2, last = s - 1;
  // Rows count down from the top here, while the painter's y grows upwards. The samples at mid
  // fall on the groove along the lane's centre, so the limit of 180 is applied to the lane blended
  // with its edge colour.
  auto lane = [](const std::shared_ptr<engine::Texture>& t, int x, int rowFromTop) {
    auto p = t->PixelAt(x, rowFromTop);
    return p[3] == 255 && p[0] > 180 && p[1] > 180;  // the pale lane, not the dark slab
  };
  EXPECT_TRUE(lane(straight, 0, mid) && lane(straight, last, mid));
  // On a 100-pixel tile the lane covers rows 35 to 65 and the slab begins 3 pixels in, so row 2
  // lies outside both.
  EXPECT_FALSE(lane(straight, mid, 2) || lane(straight, mid, last - 2));
  EXPECT_TRUE(lane(bend, mid, last) && lane(bend, last, mid));  // bottom edge, right edge
  // The bend's arc has its centre in the bottom-right corner. On a 100-pixel tile the left and top
  // middles are about 112 pixels from it, far from the arc's radius of 50.
  EXPECT_FALSE(lane(bend, 0, mid) || lane(bend, mid, 0));       // not the left or top edge
}

TEST_F(PaintedPackage, PlaySceneContentTakesThePackagedSpritesAtTheirWorldSizes) {
  engine::Resources resources = Resources();
  engine::LogCapture log;
  pivot::MainGameContent content = pivot::LoadPackagedMainGameContent(resources, 2);
  // The message is evaluated only when the check fails, which is when front() has a line to
  // return.
  EXPECT_TRUE(log.Lines().empty()) << log.Texts().front();
  auto units = [](const std::shared_ptr<engine::Sprite>& sprite) { return sprite->worldSize().x; };
  EXPECT_FLOAT_EQ(units(content.floor.straight), 1.f);
  EXPECT_FLOAT_EQ(units(content.floor.bend), 1.f);
  EXPECT_FLOAT_EQ(units(content.floor.iconFast), pivot::kPackagedIconUnits);
  EXPECT_FLOAT_EQ(units(content.floor.iconPortal), pivot::kPackagedPortalIconUnits);
  EXPECT_FLOAT_EQ(units(content.dots.dot), pivot::kPackagedDotUnits);
  EXPECT_FLOAT_EQ(units(content.dots.ring), 1.f);
  // Stops the test on a wrong count, because the lines below read entry 0.
  ASSERT_EQ(content.floor.colours->spriteCount(), static_cast<int>(recipes_->worlds[2].lit.size()));
  EXPECT_FLOAT_EQ(units(content.floor.colours->spriteAt(0)), 1.f);
  EXPECT_EQ(content.floor.colours->sprites[0].path, "sprites/world2/lit_0");
  // The JSON holds colours rounded to four decimals, an error of at most 0.00005, which the
  // tolerance of 1e-4 covers.
  EXPECT_NEAR(content.floor.colours->colorAt(0)->r, recipes_->worlds[2].lit[0].r, 1e-4);
  EXPECT_NEAR(content.camera.background.r, recipes_->worlds[2].clear.r, 1e-4);
  // Three cases of the lookup: the very first level, the exact level where world 2 starts, and
  // level 16, which has to fall in the last world.
  EXPECT_EQ(pivot::PackagedWorldOfLevel(resources, 0), 0);
  EXPECT_EQ(pivot::PackagedWorldOfLevel(resources, recipes_->worlds[2].firstLevel), 2);
  EXPECT_EQ(pivot::PackagedWorldOfLevel(resources, 16), static_cast<int>(recipes_->worlds.size()) - 1);
}

TEST(SpritePainter, PaintingTwiceGivesTheSameBytes) {
  std::string error;
  sprite_painter::Recipes small = *sprite_painter::Recipes::Read(kRecipes, &error);
  // Only the sizes are replaced, so the worlds and their colours are still the real ones.
  // Designated initialisers must follow the order in which SpriteSizes declares its fields.
  small.sizes = {.tile = 48, .icon = 32, .portalIcon = 48, .dot = 32, .ring = 48, .flash = 8,
                 .background = {36, 64}, .button = {60, 17}, .roundButton = {16, 16}, .panel = {48, 36}};
  // Two separate folders, so the second painting cannot overwrite the first before they are
  // compared.
  const ScratchFolder first("sprite_painter_first"), again("sprite_painter_again");
  ASSERT_TRUE(sprite_painter::PaintSpritePackage(small, first.path(), &error)) << error;
  ASSERT_TRUE(sprite_painter::PaintSpritePackage(small, again.path(), &error)) << error;
  auto bytes = [](const fs::path& file) {
    // Binary mode stops the platform from translating line ends, so the comparison sees the bytes
    // as stored.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* file : {"sprites/world0/tile_bend.png", "sprites/world3/icon_portal.png", "sprites/tile_colours.json"})
    EXPECT_EQ(bytes(first / file), bytes(again / file)) << file;
}

TEST(PackagedContent, MissingPackageFallsBackToThePlaceholdersWithAWarning) {
  const ScratchFolder empty("sprite_painter_empty");
  engine::Resources resources(empty.path());
  engine::LogCapture log;
  pivot::MainGameContent content = pivot::LoadPackagedMainGameContent(resources, 1);
  // The fallback must fill these pointers even with no files at all; the next line dereferences
  // one of them.
  ASSERT_TRUE(content.floor.straight && content.floor.bend && content.dots.ring && content.floor.colours);
  EXPECT_EQ(content.floor.straight->name(), "tile_straight");  // the placeholder's own
  // One warning for the missing world and one for all the missing files, not one per file.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "world 1 has no packaged sprites"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "content_sprites"));
}

TEST(Recipes, RefuseABadColourNamingTheWorldAndField) {
  const ScratchFolder folder("sprite_painter_bad");
  std::ifstream in(kRecipes);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Nine characters are the seven of the colour and its two quotes. If the recipes no longer
  // contain this colour, find returns npos and replace throws, so the test fails instead of
  // passing on unchanged text.
  text.replace(text.find("\"#3e4679\""), 9, "\"navy\"");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Read opens it.
  std::ofstream(folder / "worlds.json") << text;
  std::string error;
  EXPECT_FALSE(sprite_painter::Recipes::Read(folder / "worlds.json", &error));
  EXPECT_NE(error.find("world 0"), std::string::npos) << error;
  EXPECT_NE(error.find("'tile'"), std::string::npos) << error;
}

}  // namespace
