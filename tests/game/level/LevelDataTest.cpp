/*
 * Checks how level, clip, colour and sprite assets are filled from JSON and how the loader finds
 * them by path. The first tests call FromJson directly, covering defaults, refused fields and
 * colour forms. The DataLoaderTest fixture then reads the test resources folder without an engine,
 * and the last test repeats loading with one running, which is when sprite paths turn into
 * sprites. A failed parse reports through the error string, a failed load through an empty result.
 */
#include "game/level/DataLoader.h"

#include <gtest/gtest.h>

#include "TestResources.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/level/ColourScheme.h"
#include "game/level/SpriteData.h"

namespace pivot {
namespace {

using testing_support::TestResourcesDir;

TEST(LevelAssetDefaultsTest, FreshAssetsHoldTheirDefaults) {
  ClipData clip;
  EXPECT_EQ(clip.bpb, 8);
  EXPECT_EQ(clip.bpm, 0);
  EXPECT_EQ(clip.addoffset, 0.f);
  EXPECT_EQ(clip.multiplier, 0.f);
  EXPECT_EQ(clip.volume, 0.f);
  LevelDataMaster level;
  EXPECT_TRUE(level.isReview);
  EXPECT_EQ(level.maxPreviewBar, 4);
  EXPECT_EQ(level.level, 0);
  EXPECT_EQ(level.world, 0);
  EXPECT_EQ(level.trailColor, (engine::Color{0, 0, 0, 0}));
  ColourScheme scheme;
  EXPECT_EQ(scheme.colourBarsMiss, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(scheme.colourText, (engine::Color{0, 0, 0, 1}));
}

TEST(LevelAssetDefaultsTest, FieldsLeftOutOfTheFileKeepTheirDefaults) {
  std::string error;
  auto clip = ClipData::FromJson(nlohmann::json::parse(R"({"type": "ClipData", "bpm": 90})"), &error);
  // ASSERT stops the test here on a failed parse, before the result is dereferenced below.
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->bpm, 90);
  EXPECT_EQ(clip->bpb, 8);
}

// The fragment is a part of the expected message, so a case can pin the field name and leave the
// rest of the wording free.
struct BadAssetCase {
  const char* json;
  const char* fragment;
};

class BadLevelAssetTest : public testing::TestWithParam<BadAssetCase> {};

TEST_P(BadLevelAssetTest, IsRefusedNamingTheField) {
  std::string error;
  EXPECT_FALSE(LevelDataMaster::FromJson(nlohmann::json::parse(GetParam().json), &error));
  EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// Values are not converted to fit: 1.5 is not cut to 1, and the number 1 does not count as true.
// 4294967296 is 2^32, one more than 32 bits can hold, so it must be refused instead of wrapping to
// 0. Field names are case-sensitive, and an unknown one is an error, which catches a misspelt
// clipName that would otherwise leave the default in place.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadLevelAssetTest,
    testing::Values(BadAssetCase{R"({"level": "three"})", "'level' must be a whole number"},
                    BadAssetCase{R"({"level": 1.5})", "'level' must be a whole number"},
                    BadAssetCase{R"({"level": 4294967296})", "'level'"},
                    BadAssetCase{R"({"isReview": 1})", "'isReview' must be true or false"},
                    BadAssetCase{R"({"clipName": 3})", "'clipName' must be a text"},
                    BadAssetCase{R"({"trailColor": [1, 0]})", "'trailColor' must be a colour"},
                    BadAssetCase{R"({"spriteDot": 5})", "'spriteDot' must be the resource path"},
                    BadAssetCase{R"({"clipname": "x"})", "unknown field 'clipname'"},
                    BadAssetCase{R"([1, 2])", "not a JSON object"}));

TEST(SpriteDataAssetTest, ReadsSpritePathsAndColours) {
  std::string error;
  auto data = SpriteData::FromJson(
      nlohmann::json::parse(R"({"sprites": ["a", "b"], "colors": [[1, 0, 0], [0, 1, 0, 0.5]]})"), &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->spriteCount(), 2);
  EXPECT_EQ(data->sprites[1].path, "b");
  EXPECT_EQ(data->sprites[1].sprite, nullptr);  // no Engine runs: only the path is kept
  // A colour with three numbers gets alpha 1; the fourth number, when given, is the alpha.
  EXPECT_EQ(data->colors[0], (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(data->colors[1], (engine::Color{0, 1, 0, 0.5f}));
  // 1e300 is a valid double but far beyond the range of a float, so the colour is refused instead
  // of becoming infinite.
  EXPECT_FALSE(SpriteData::FromJson(nlohmann::json::parse(R"({"colors": [[1, 0, 0, 1e300]]})"), &error));
}

class DataLoaderTest : public testing::Test {
 protected:
  // Members are built in the order they are declared, so resources must stay above the loader that
  // is constructed from it.
  engine::Resources resources{TestResourcesDir()};
  DataLoader loader{resources};
};

TEST_F(DataLoaderTest, LevelNumbersAreWrittenWithoutLeadingZeros) {
  EXPECT_EQ(DataLoader::LevelPath(0), "levels/0");
  EXPECT_EQ(DataLoader::LevelPath(10), "levels/10");
  auto level0 = loader.loadLevel(0);
  auto level10 = loader.loadLevel(10);
  ASSERT_TRUE(level0);
  ASSERT_TRUE(level10);
  EXPECT_EQ(level0->level, 0);
  EXPECT_EQ(level10->level, 10);
  EXPECT_EQ(level0->clipName, "clips/first_steps");
  EXPECT_FALSE(level0->isReview);
  EXPECT_EQ(level0->trailColor, (engine::Color{1, 0.5f, 0.5f, 1}));
}

TEST_F(DataLoaderTest, ClipNamesAreUsedVerbatim) {
  auto level = loader.loadLevel(10);
  ASSERT_TRUE(level);
  // The dot belongs to the clip's name: ".v2" must not be taken for a file extension and cut off
  // or replaced.
  EXPECT_EQ(level->clipName, "clips/Portals.v2");
  auto clip = loader.loadClip(level->clipName);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->caption, "Portals");
  EXPECT_EQ(clip->bpb, 4);
  engine::LogCapture log;
  EXPECT_FALSE(loader.loadClip("clips/Portals.v2.json"));  // nothing is stripped
  EXPECT_FALSE(loader.loadClip("first_steps"));            // nothing is added
}

TEST_F(DataLoaderTest, LevelsWithoutAnAssetGiveNone) {
  engine::LogCapture log;
  for (int level : {-1, 17, 99, 2})  // stored levels are used as read: any number may come
    EXPECT_FALSE(loader.loadLevel(level)) << level;
  EXPECT_FALSE(loader.loadLevel(11));  // an asset of another type
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "levels/11"));
}

TEST(DataLoaderEngineTest, SpritesAreLoadedThroughTheRunningEngine) {
  // The engine must exist before the loader is used, since this loader is given no resources of
  // its own.
  testing_support::TestEngine running;
  DataLoader loader;
  auto level = loader.loadLevel(1);
  ASSERT_TRUE(level);
  ASSERT_TRUE(level->spriteDot.sprite);
  ASSERT_TRUE(level->spriteDotOther.sprite);
  EXPECT_EQ(level->spriteDot.sprite->name(), "dot");
  EXPECT_EQ(level->spriteBackground.sprite, nullptr);
  auto colours = running.engine->resources().LoadAsset<SpriteData>("sprites/tile_colours");
  ASSERT_TRUE(colours);
  ASSERT_EQ(colours->spriteCount(), 2);
  EXPECT_TRUE(colours->spriteAt(1));
  EXPECT_EQ(colours->colorAt(1), (engine::Color{0.3f, 0.5f, 1, 1}));
}

}  // namespace
}  // namespace pivot
