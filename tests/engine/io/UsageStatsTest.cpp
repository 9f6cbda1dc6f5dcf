/*
 * Sends events through UsageStats and checks them by two routes, the JSON lines on disk and the
 * log messages captured in memory. Each test builds its own UsageStats on a path inside the
 * scratch folder and compares the bool from CustomEvent with what was written or logged. A
 * LogCapture is set up before the events whose messages it has to hold.
 */
#include "engine/io/UsageStats.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ReadFileOr;
using pivot::testing::ScratchFolder;

std::vector<nlohmann::json> ReadRecords(const fs::path& file) {
  std::vector<nlohmann::json> records;
  std::istringstream lines(ReadFileOr(file));
  // parse throws on a line that is not valid JSON, so a half-written record fails the test instead
  // of being skipped.
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

class UsageStatsTest : public ::testing::Test {
 protected:
  UsageStatsTest() { Log::SetEcho(false); }
  ~UsageStatsTest() override { Log::SetEcho(true); }
  ScratchFolder dir_;
};

TEST_F(UsageStatsTest, EachEventIsALogLineAndOneJsonLineInTheDataFolder) {
  UsageStats stats(Paths(PathOptions{.dataDir = dir_ / "data/pivot"}));
  EXPECT_EQ(stats.file(), dir_ / "data/pivot/usage_stats.jsonl");
  LogCapture log;
  ASSERT_TRUE(stats.CustomEvent("level_complete", {{"level", "one"}, {"score", 3}, {"accuracy", 0.75}, {"perfect", true}}));
  ASSERT_TRUE(stats.CustomEvent("app_start"));

  auto records = ReadRecords(stats.file());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["event"], "level_complete");
  EXPECT_EQ(records[0]["params"],
            nlohmann::json({{"level", "one"}, {"score", 3}, {"accuracy", 0.75}, {"perfect", true}}));
  EXPECT_TRUE(records[0]["time"].is_string());
  EXPECT_EQ(records[1]["event"], "app_start");
  // An event sent without parameters still carries an empty object, not null or a missing key.
  EXPECT_EQ(records[1]["params"], nlohmann::json::object());

  // The keys come out in alphabetical order, not in the order passed in, because nlohmann::json
  // keeps objects sorted.
  EXPECT_TRUE(log.Has(LogLevel::Info,
                      R"(Usage event "level_complete" {"accuracy":0.75,"level":"one","perfect":true,"score":3})"));
}

TEST_F(UsageStatsTest, AFailedWriteIsOneWarningAndNeverStopsTheGame) {
  // A plain file takes the name of the folder, so nothing can be created beneath it, whatever
  // rights the test runs with.
  ASSERT_TRUE(Files::WriteAllText(dir_ / "data", "a file where the folder should be"));
  UsageStats stats(dir_ / "data/usage_stats.jsonl");
  LogCapture log;
  EXPECT_FALSE(stats.CustomEvent("a"));
  EXPECT_FALSE(stats.CustomEvent("b"));
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Usage statistics could not be written"));

  // The same object recovers once the obstacle is gone. The file then holds one record, "c": the
  // two failed events were not kept for later.
  fs::remove(dir_ / "data");
  EXPECT_TRUE(stats.CustomEvent("c"));
  EXPECT_EQ(ReadRecords(stats.file()).size(), 1u);
}

TEST_F(UsageStatsTest, AnEventWithoutANameIsNotRecorded) {
  UsageStats stats(dir_ / "usage_stats.jsonl");
  LogCapture log;
  EXPECT_FALSE(stats.CustomEvent(""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a name"));
  EXPECT_FALSE(Files::Exists(stats.file()));
}

}  // namespace
}  // namespace engine
