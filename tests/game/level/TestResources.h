#pragma once
// The test resources folder (tests/data/resources) and a headless Engine reading from it, with
// its data and config folders in a scratch folder of its own.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScratchFolder.h"

namespace pivot::testing_support {

// From the PIVOT_TEST_DATA that CTest sets, else next to this source file.
inline std::filesystem::path TestResourcesDir() {
  if (const char* env = std::getenv("PIVOT_TEST_DATA")) return std::filesystem::path(env) / "resources";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "resources";
}

struct TestEngine {
  TestEngine() : scratch("pivot_game"), temp(scratch.path()), engine(MakeEngine(temp)) {}

  static std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& temp) {
    engine::EngineOptions options;
    options.paths.dataDir = temp / "data";
    options.paths.configDir = temp / "config";
    options.paths.resourcesDir = TestResourcesDir();
    options.paths.streamingAssetsDir = temp / "streaming";
    options.randomSeed = 7;
    return std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessPlatform>(), options);
  }

  testing::ScratchFolder scratch;
  std::filesystem::path temp;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace pivot::testing_support
