#pragma once
// The test resources folder (tests/data/resources) and a headless Engine reading from it, with
// its data and config folders in a fresh temporary folder.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"

namespace pivot::testing_support {

// From the PIVOT_TEST_DATA that CTest sets, else next to this source file.
inline std::filesystem::path TestResourcesDir() {
  if (const char* env = std::getenv("PIVOT_TEST_DATA")) return std::filesystem::path(env) / "resources";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "resources";
}

inline std::filesystem::path FreshTempDir() {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / "pivot_game_XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr) << "cannot make a temporary folder under " << testing::TempDir();
  return made ? std::filesystem::path(made) : std::filesystem::path(testing::TempDir());
}

struct TestEngine {
  TestEngine() : temp(FreshTempDir()), engine(MakeEngine(temp)) {}
  ~TestEngine() { std::filesystem::remove_all(temp); }

  static std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& temp) {
    engine::EngineOptions options;
    options.paths.dataDir = temp / "data";
    options.paths.configDir = temp / "config";
    options.paths.resourcesDir = TestResourcesDir();
    options.paths.streamingAssetsDir = temp / "streaming";
    options.randomSeed = 7;
    return std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(), options);
  }

  std::filesystem::path temp;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace pivot::testing_support
