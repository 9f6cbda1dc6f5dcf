/*
 * Checks how WebFileFetch turns a file path into an address relative to the page, and what a fetch
 * does outside the browser.
 */
#include "engine/io/WebFileFetch.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WebFileFetchTest, ServesOnlyThePagesPackagedFilesBesideThePage) {
  struct Case {
    const char* file;
    std::optional<std::string> url;
  };
  // Paths are tidied before they are judged: "./levels//" becomes "levels/", while
  // "resources/../../etc" climbs out of /pivot and gives nullopt. The folder name must match
  // whole, so "/pivotal/x" is refused.
  const Case cases[] = {
      {"/pivot/streaming_assets/bgm/song01.mp3", "pivot/streaming_assets/bgm/song01.mp3"},
      {"/pivot/resources/levels/level_1.json", "pivot/resources/levels/level_1.json"},
      {"/pivot/resources/./levels//level_1.json", "pivot/resources/levels/level_1.json"},
      {"/pivot/resources/../../etc/passwd", std::nullopt},
      {"/pivot/", std::nullopt},
      {"/pivot", std::nullopt},
      {"/pivotal/x", std::nullopt},
      {"/home/web_user/pivot/data/prefs.json", std::nullopt},
      {"pivot/resources/x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WebFileFetch::ServedUrlOf(c.file), c.url) << c.file;
}

TEST(WebFileFetchTest, OutsideTheBrowserAFetchFailsAtOnceNamingTheFile) {
  int calls = 0;
  std::string error;
  // The callback runs before Fetch returns, so it can use the test's locals by reference and calls
  // can be checked right after.
  WebFileFetch::Fetch("/pivot/streaming_assets/bgm/song01.mp3", [&](std::vector<std::uint8_t> bytes, std::string why) {
    ++calls;
    EXPECT_TRUE(bytes.empty());
    error = std::move(why);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error.find("/pivot/streaming_assets/bgm/song01.mp3 not found"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
