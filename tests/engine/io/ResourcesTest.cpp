/*
 * Tests loading from a resources folder by a path without extension: typed JSON assets, raw bytes,
 * and types read through registered loaders. Most tests write small files into a scratch folder,
 * load them, and compare the content, the pointers or the log lines that result. A load that fails
 * gives a null pointer and logs the reason, so a LogCapture has to exist before the failing call.
 * Loaded objects are shared with a cache, which is why several tests compare pointers and not only
 * content.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ScratchFolder;

// A small typed asset, the way the game writes its level and song data.
struct SongInfo {
  // LoadAsset compares this name with the file's "type" field and uses it in its messages.
  static constexpr const char* kAssetType = "SongInfo";
  std::string title;
  int bpm = 0;

  // Gives nullopt and a reason in error for a refused asset; LoadAsset logs that reason. The
  // checks run from left to right, so get<int>() is reached only when "bpm" is there and is an
  // integer. A missing title is accepted and becomes an empty string.
  static std::optional<SongInfo> FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.contains("bpm") || !json["bpm"].is_number_integer() || json["bpm"].get<int>() <= 0) {
      *error = "\"bpm\" must be a positive integer";
      return std::nullopt;
    }
    return SongInfo{json.value("title", ""), json["bpm"].get<int>()};
  }
};

// Stands for a type of another module (like a sprite) that Resources reads through a loader.
struct Picture {
  std::string content;
};

// GoogleTest builds this anew for each test, so files and cache entries do not carry over from one
// to the next. The log's echo is off meanwhile, as many of the tests cause errors on purpose.
class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() { Log::SetEcho(false); }
  ~ResourcesTest() override { Log::SetEcho(true); }

  void Write(const fs::path& relative, std::string_view text) const {
    fs::create_directories((dir_ / relative).parent_path());
    // A failed ASSERT leaves only this helper, which must return void for it; the calling test
    // goes on.
    ASSERT_TRUE(Files::WriteAllText(dir_ / relative, text));
  }

  // Must stay declared before resources_, whose initializer reads its path: members are built in
  // the order of declaration.
  ScratchFolder dir_;
  Resources resources_{dir_.path()};
};

TEST_F(ResourcesTest, LoadsATypedAssetByPathWithoutExtension) {
  Write("songs/first.json", R"({"type": "SongInfo", "title": "First", "bpm": 120})");
  auto song = resources_.LoadAsset<SongInfo>("songs/first");
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(song->title, "First");
  EXPECT_EQ(song->bpm, 120);
}

TEST_F(ResourcesTest, AnotherFolderIsReadFromAtOnceAndWhatWasCachedFromTheFirstIsNotGivenBack) {
  Write("a/levels/0.json", R"({"type": "SongInfo", "title": "Packaged", "bpm": 120})");
  Write("b/levels/0.json", R"({"type": "SongInfo", "title": "Own", "bpm": 140})");
  Resources resources(dir_.path() / "a");
  auto packaged = resources.LoadAsset<SongInfo>("levels/0");
  ASSERT_NE(packaged, nullptr);
  // The test still holds the first object and the asset path stays the same, so a cache kept
  // across the change would answer the next load with "Packaged".
  resources.SetFolder(dir_.path() / "b");
  EXPECT_EQ(resources.folder(), dir_.path() / "b");
  auto own = resources.LoadAsset<SongInfo>("levels/0");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->title, "Own");
  EXPECT_EQ(packaged->title, "Packaged") << "what was handed out stays valid";
  resources.SetFolder(dir_.path() / "a");
  EXPECT_EQ(resources.LoadAsset<SongInfo>("levels/0")->title, "Packaged");
}

TEST_F(ResourcesTest, TypedAssetsThatCannotBeLoadedGiveNoneAndSayWhy) {
  Write("wrong_type.json", R"({"type": "LevelInfo", "bpm": 120})");
  Write("no_type.json", R"({"bpm": 120})");
  Write("not_object.json", R"([{"type": "SongInfo"}])");
  Write("refused.json", R"({"type": "SongInfo", "bpm": -3})");
  Write("malformed.json", "{\n  \"type\": \"SongInfo\",\n  \"bpm\": 120,\n}\n");
  struct Case {
    const char* path;
    LogLevel level;
    std::string message;
  };
  const std::string folder = dir_.path().string();
  const Case cases[] = {
      {"missing", LogLevel::Warning, "No SongInfo asset 'missing' in the resources folder " + folder},
      {"wrong_type", LogLevel::Error, "is a LevelInfo asset, not a SongInfo asset"},
      {"no_type", LogLevel::Error, folder + "/no_type.json has no \"type\" field"},
      {"not_object", LogLevel::Error, "has no \"type\" field"},
      {"refused", LogLevel::Error, "is not a valid SongInfo asset: \"bpm\" must be a positive integer"},
      {"malformed", LogLevel::Error, folder + "/malformed.json is not valid JSON at line 4"},
      {"../escape", LogLevel::Error, "a resource path is relative to the resources folder"},
      {"/absolute", LogLevel::Error, "a resource path is relative to the resources folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so that exactly one line can be expected from each load.
    LogCapture log;
    EXPECT_EQ(resources_.LoadAsset<SongInfo>(c.path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, c.level);
    EXPECT_NE(log.Lines()[0].text.find(c.message), std::string::npos) << log.Lines()[0].text;
  }
  // None of the failed loads left an entry behind.
  EXPECT_EQ(resources_.cachedCount(), 0u);
}

TEST_F(ResourcesTest, LoadedAssetsAreCachedUntilNobodyHoldsThem) {
  Write("songs/a.json", R"({"type": "SongInfo", "bpm": 100})");
  Write("songs/b.json", R"({"type": "SongInfo", "bpm": 90})");
  auto a = resources_.LoadAsset<SongInfo>("songs/a");
  auto b = resources_.LoadAsset<SongInfo>("songs/b");
  EXPECT_EQ(resources_.LoadAsset<SongInfo>("songs/a"), a);  // the same object, not read again
  EXPECT_EQ(resources_.cachedCount(), 2u);

  // This was the last pointer to b outside the cache, so one asset is unloaded; a is still held
  // and keeps its entry.
  b.reset();
  EXPECT_EQ(resources_.UnloadUnusedAssets(), 1u);
  EXPECT_EQ(resources_.cachedCount(), 1u);
  EXPECT_EQ(resources_.LoadAsset<SongInfo>("songs/a"), a);  // a still held, still cached

  // Changing a file after unloading it is seen by the next load.
  Write("songs/b.json", R"({"type": "SongInfo", "bpm": 95})");
  EXPECT_EQ(resources_.LoadAsset<SongInfo>("songs/b")->bpm, 95);
}

TEST_F(ResourcesTest, LoadsRawBytesFromADotBytesFileOrTheOnlyFileOfThatName) {
  Write("data/table.bytes", "exact");
  Write("data/table.csv", "ignored: .bytes wins");
  Write("audio/song.mp3", "mp3 data");
  Write("audio/songs/other.mp3", "a folder of a similar name");
  Write("noext", "no extension at all");

  // "data/table" matches two files, and the .bytes one is taken. "audio/song" has no .bytes file
  // but matches song.mp3 alone, as the folder "songs" does not count. "noext" is found by its bare
  // name.
  auto table = resources_.LoadBytes("data/table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::string(table->begin(), table->end()), "exact");
  auto song = resources_.LoadBytes("audio/song");
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(std::string(song->begin(), song->end()), "mp3 data");
  EXPECT_NE(resources_.LoadBytes("noext"), nullptr);
  EXPECT_EQ(resources_.LoadBytes("data/table"), table);
}

TEST_F(ResourcesTest, RawBytesWithSeveralCandidatesOrNoneGiveNone) {
  Write("clip.wav", "1");
  Write("clip.ogg", "2");
  LogCapture log;
  EXPECT_EQ(resources_.LoadBytes("clip"), nullptr);
  // Neither file ends in .bytes, so nothing decides between them. The message lists them by name,
  // clip.ogg first, although clip.wav was written first.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "several files match (clip.ogg, clip.wav)"));
  EXPECT_EQ(resources_.LoadBytes("nothing/here"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No bytes asset 'nothing/here'"));
}

TEST_F(ResourcesTest, RegisteredLoadersReadTheirOwnTypes) {
  Write("pictures/sun.pic", "yellow");
  Write("pictures/bad.pic", "");
  std::vector<fs::path> loaded;
  // The loader gets the full path of the file and reports failure with a null pointer and a reason
  // in error. It notes each file it is asked to read, so that the test can tell a read from a
  // cached result.
  resources_.RegisterLoader<Picture>("picture", {".pic"}, [&loaded](const fs::path& file, std::string* error) {
    loaded.push_back(file);
    auto text = Files::ReadAllText(file, error);
    if (!text || text->empty()) {
      // A reason that is already set is kept; bad.pic can be read but is empty, so it gets this
      // one.
      if (error->empty()) *error = "the picture is empty";
      // Both returns must have the same type for the lambda's return type to be deduced, so this
      // is an empty shared_ptr and not a plain nullptr.
      return std::shared_ptr<Picture>();
    }
    return std::make_shared<Picture>(Picture{*text});
  });

  auto sun = resources_.Load<Picture>("pictures/sun");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->content, "yellow");
  EXPECT_EQ(resources_.Load<Picture>("pictures/sun"), sun);
  // Two loads but one entry: the second load came from the cache.
  EXPECT_EQ(loaded, std::vector<fs::path>{dir_ / "pictures/sun.pic"});

  LogCapture log;
  EXPECT_EQ(resources_.Load<Picture>("pictures/bad"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot load the picture 'pictures/bad'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the picture is empty"));
  EXPECT_EQ(resources_.Load<Picture>("pictures/moon"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "looked for pictures/moon.pic"));
}

TEST_F(ResourcesTest, LoadingATypeWithoutALoaderIsAnError) {
  Write("sprites/dot.png", "png");
  LogCapture log;
  // The file exists, so the error is about the missing loader and not about a missing file.
  EXPECT_EQ(resources_.LoadSprite("sprites/dot"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no loader is registered"));
}

TEST(ResourcesFolder, AMissingFolderIsReportedOnceAndEveryLoadGivesNone) {
  Log::SetEcho(false);
  LogCapture log;
  Resources resources(fs::path("/nonexistent/pivot/resources"));
  EXPECT_EQ(resources.LoadAsset<SongInfo>("songs/a"), nullptr);
  EXPECT_EQ(resources.LoadBytes("data/b"), nullptr);
  EXPECT_EQ(resources.LoadAsset<SongInfo>("songs/c"), nullptr);
  // Restored before the checks, since a failing ASSERT would leave the test at once with the echo
  // still off.
  Log::SetEcho(true);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find("Resources folder /nonexistent/pivot/resources does not exist"),
            std::string::npos);
}

TEST(ResourcesFolder, ComesFromPathsAndAsksTheWorldForTemplates) {
  World world;
  world.RegisterTemplate("fx/burst", [](World& w) { return w.CreateNode("Burst"); });
  Resources resources(Paths(PathOptions{.resourcesDir = "/somewhere/resources"}), &world);
  EXPECT_EQ(resources.folder(), fs::path("/somewhere/resources"));
  // The answer comes from the templates registered in the world, not from files in the folder. A
  // Resources made without a world, as in the last check, has no templates.
  EXPECT_TRUE(resources.HasTemplate("fx/burst"));
  EXPECT_FALSE(resources.HasTemplate("fx/other"));
  EXPECT_FALSE(Resources(fs::path("/r")).HasTemplate("fx/burst"));
}

}  // namespace
}  // namespace engine

TEST(ResourcesFallback, AMissingFileGivesTheFallbackAfterTheWarning) {
  pivot::testing::ScratchFolder folder;
  engine::Resources resources(folder.path());
  // The test keeps this pointer, so the comparison below shows that the fallback's own object is
  // given back, not a copy with the same text.
  auto placeholder = std::make_shared<std::string>("placeholder");
  resources.RegisterLoader<std::string>("text", {".txt"}, [](const std::filesystem::path&, std::string*) {
    return std::make_shared<std::string>("loaded");
  });
  resources.SetMissingFallback<std::string>([placeholder] { return placeholder; });
  engine::LogCapture log;
  EXPECT_EQ(resources.Load<std::string>("nowhere"), placeholder);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nowhere"));
}
