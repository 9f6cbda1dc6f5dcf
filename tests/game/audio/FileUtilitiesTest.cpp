#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/audio/FileUtilities.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using gametest::GameTestEngine;

namespace {
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST(FileUtilities, CreationMakesTheMusicFolderOnce) {
  GameTestEngine e("files_bgm");
  EXPECT_FALSE(std::filesystem::exists(e.dataDir() / "bgm"));
  auto files = FileUtilities::Instance();
  EXPECT_TRUE(std::filesystem::is_directory(e.dataDir() / "bgm"));
  EXPECT_EQ(files->persistentRoot(), e.dataDir().string() + "/");
  EXPECT_EQ(files->streamingAssetsRoot(), e.streamingDir().string() + "/");
}

TEST(FileUtilities, ExistingCopyIsUsedAtOnceWithoutARequest) {
  GameTestEngine e("files_existing");
  auto files = FileUtilities::Instance();
  auto copy = e.dataDir() / "bgm" / "a.mp3";
  std::ofstream(copy) << "old";
  e.AddStreamingAsset("bgm/a.mp3", "new");
  LogCapture log;
  std::string calledWith;
  files->CopyStreamingAssetsToPersistentFolder("bgm/a.mp3", [&](const std::string& p) { calledWith = p; });
  EXPECT_EQ(calledWith, copy.string());
  EXPECT_TRUE(log.Has(LogLevel::Info, "Will not copy file, file already existed at " + copy.string()));
  e.Step(2);
  EXPECT_EQ(ReadFile(copy), "old");  // used unchanged
}

TEST(FileUtilities, FirstCopyIsWrittenWholeAndCalledBackAfterTheRead) {
  GameTestEngine e("files_first");
  e.AddStreamingAsset("bgm/b.mp3", std::string(100000, 'x'));
  auto files = FileUtilities::Instance();
  LogCapture log;
  std::string calledWith;
  files->CopyStreamingAssetsToPersistentFolder("bgm/b.mp3", [&](const std::string& p) { calledWith = p; });
  EXPECT_TRUE(calledWith.empty());
  e.Step();
  auto copy = e.dataDir() / "bgm" / "b.mp3";
  EXPECT_EQ(calledWith, copy.string());
  EXPECT_EQ(ReadFile(copy).size(), 100000u);
  EXPECT_FALSE(std::filesystem::exists(copy.string() + ".tmp"));  // written aside, then renamed
  EXPECT_TRUE(log.Has(LogLevel::Info, "Copied file at " + copy.string()));
}

TEST(FileUtilities, FailedReadWritesNothingAndCallsOnlyTheFailureCallback) {
  GameTestEngine e("files_fail");
  auto files = FileUtilities::Instance();
  LogCapture log;
  bool completed = false, failed = false;
  files->CopyStreamingAssetsToPersistentFolder(
      "bgm/missing.mp3", [&](const std::string&) { completed = true; }, [&](const std::string&) { failed = true; });
  e.Step();
  EXPECT_FALSE(completed);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(std::filesystem::exists(e.dataDir() / "bgm" / "missing.mp3"));
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "Failed to copy file from StreamingAssets at " + (e.streamingDir() / "bgm/missing.mp3").string()));
}

TEST(FileUtilities, FailedWriteKeepsNoPartialCopy) {
  GameTestEngine e("files_write");
  e.AddStreamingAsset("other/c.mp3", "data");  // only "bgm" exists under the persistent root
  auto files = FileUtilities::Instance();
  LogCapture log;
  bool completed = false;
  std::string failure;
  files->CopyStreamingAssetsToPersistentFolder(
      "other/c.mp3", [&](const std::string&) { completed = true; }, [&](const std::string& why) { failure = why; });
  e.Step();
  EXPECT_FALSE(completed);
  EXPECT_NE(failure.find("Failed to write the copy"), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(e.dataDir() / "other" / "c.mp3"));
}

TEST(FileUtilities, RecordingsSaveAndLoadAndBadOnesAreIgnoredWithAWarning) {
  pivot::testing::ScratchFolder resources("pivot_files_recordings");
  GameTestEngine e("files_recordings", resources.path());
  auto files = FileUtilities::Instance();
  SpectrumData recording;
  recording.data = {{0.25f, 0.5f, 0.75f}, {1.0f, -2.5f, 0.001f}};
  LogCapture log;
  ASSERT_TRUE(files->SaveSpectrumData(recording, "song"));
  auto saved = e.dataDir() / "song.bytes";
  EXPECT_TRUE(log.Has(LogLevel::Info, "Saved spectrum at " + saved.string()));
  std::filesystem::copy_file(saved, resources / "song.bytes");
  auto loaded = files->LoadSpectrumData("song");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->data, recording.data);

  log.Clear();
  EXPECT_FALSE(files->LoadSpectrumData("nothing"));  // no packaged recording: none, and no message
  EXPECT_TRUE(log.Lines().empty());
  std::ofstream(resources / "garbage.bytes") << "not a recording";
  EXPECT_FALSE(files->LoadSpectrumData("garbage"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "The spectrum recording 'garbage' cannot be used (format error"));
}
