/*
 * Checks how a JSON list of packaged files is read into a FileManifest and then asked for sizes
 * and paths. Parse gives a result that may be empty, so the first two tests assert it before using
 * it and print the error text if it is. The last test sends broken texts through the same call and
 * looks for parts of the message, which makes the wording of those errors part of what is pinned
 * down.
 */
#include "engine/io/FileManifest.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FileManifestTest, ReadsEveryFileWithItsSizeInOrder) {
  std::string error;
  auto manifest = FileManifest::Parse(R"({"files": [
      {"path": "resources/levels/level_1.json", "size": 1234},
      {"path": "streaming_assets/bgm/song01.mp3", "size": 3000000},
      {"path": "fonts/DejaVuSans.ttf", "size": 0}]})", &error);
  ASSERT_TRUE(manifest) << error;
  ASSERT_EQ(manifest->files().size(), 3u);
  EXPECT_EQ(manifest->files()[0].path, "resources/levels/level_1.json");
  EXPECT_EQ(manifest->files()[0].size, 1234u);
  EXPECT_EQ(manifest->SizeOf("streaming_assets/bgm/song01.mp3"), 3000000u);
  // A listed file of no bytes gives 0 and an unlisted path gives nullopt, so empty and absent can
  // be told apart.
  EXPECT_EQ(manifest->SizeOf("fonts/DejaVuSans.ttf"), 0u);
  EXPECT_EQ(manifest->SizeOf("fonts/missing.ttf"), std::nullopt);

  auto startFiles = manifest->FilesUnder({"resources/", "fonts/"});
  ASSERT_EQ(startFiles.size(), 2u);
  EXPECT_EQ(startFiles[0].path, "resources/levels/level_1.json");
  EXPECT_EQ(startFiles[1].path, "fonts/DejaVuSans.ttf");
}

TEST(FileManifestTest, AnEmptyListIsAManifestOfNothing) {
  std::string error;
  auto manifest = FileManifest::Parse(R"({"files": []})", &error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_TRUE(manifest->files().empty());
}

TEST(FileManifestTest, ABrokenManifestIsRefusedSayingWhatIsWrong) {
  struct Case {
    const char* text;
    const char* saying;
  };
  // Entries count from 0, and the message adds the path once it is known: a second entry without a
  // size gives "entry 1 ('b')". A negative size or one written as a string is reported like a
  // missing one.
  const Case cases[] = {
      {R"({"files": [)", "is not valid JSON at line 1"},
      {R"([1, 2])", "has no \"files\" list"},
      {R"({"files": {"path": "a"}})", "has no \"files\" list"},
      {R"({"files": [{"size": 3}]})", "entry 0 has no \"path\""},
      {R"({"files": [{"path": "a", "size": 1}, {"path": "b"}]})", "entry 1 ('b') has no \"size\""},
      {R"({"files": [{"path": "a", "size": -1}]})", "entry 0 ('a') has no \"size\""},
      {R"({"files": [{"path": "a", "size": "12"}]})", "entry 0 ('a') has no \"size\""},
      {R"({"files": [{"path": "/etc/passwd", "size": 1}]})", "names '/etc/passwd', which is not a relative path"},
      {R"({"files": [{"path": "resources/../../x", "size": 1}]})", "names 'resources/../../x'"},
      {R"({"files": [{"path": "resources//x", "size": 1}]})", "names 'resources//x'"},
      {R"({"files": [{"path": "resources/", "size": 1}]})", "names 'resources/'"},
      {R"({"files": [{"path": "a", "size": 1}, {"path": "a", "size": 2}]})", "lists 'a' twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FileManifest::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.saying), std::string::npos) << c.text << " gave: " << error;
    EXPECT_NE(error.find("rebuild the page"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
