/*
 * Checks how packaged songs are copied into the persistent folder and how spectrum recordings are
 * saved and loaded, using real files under a test engine's directories. A copy request has two
 * paths: a copy that still matches is reported inside the call, while a missing or stale one is
 * read and written during the next engine step. That is why the tests look at the callback's
 * variable both before and after e.Step(). The engine has to be built before
 * FileUtilities::Instance(), which makes the music folder under that engine's data directory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/audio/FileUtilities.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using gametest::GameTestEngine;

namespace {
// Binary mode keeps the bytes as stored, so sizes and contents compare exactly on every platform.
// A file that cannot be opened reads as an empty string rather than failing here.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

// Both roots must end in a slash, so that a relative name such as "bgm/a.mp3" can be appended
// directly.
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
  e.AddStreamingAsset("bgm/a.mp3", "song");
  files->CopyStreamingAssetsToPersistentFolder("bgm/a.mp3", nullptr);  // an earlier start made the copy
  e.Step();
  ASSERT_EQ(ReadFile(copy), "song");
  // Equal contents could not reveal a needless second copy, since it would write the same bytes;
  // the unchanged write time does.
  const auto copiedAt = std::filesystem::last_write_time(copy);
  LogCapture log;
  std::string calledWith;
  files->CopyStreamingAssetsToPersistentFolder("bgm/a.mp3", [&](const std::string& p) { calledWith = p; });
  // No engine step has run since the request, so the callback must have been made inside the call.
  EXPECT_EQ(calledWith, copy.string());
  EXPECT_TRUE(log.Has(LogLevel::Info, "Will not copy file, file already existed at " + copy.string()));
  e.Step(2);
  EXPECT_EQ(ReadFile(copy), "song");  // used unchanged
  EXPECT_EQ(std::filesystem::last_write_time(copy), copiedAt);
}

// The copy is made again when it is not the packaged file as it is now: a damaged copy, or a
// package that brought a mended or new song (even one with an older time, as installers keep it).
TEST(FileUtilities, ACopyThatNoLongerMatchesThePackagedFileIsMadeAgain) {
  using namespace std::chrono_literals;
  // Each change runs after a good copy exists and spoils the match from one side, either the copy
  // or the packaged file.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& copy, const std::filesystem::path& packaged)> change;
  };
  const auto sameTime = [](const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::last_write_time(to, std::filesystem::last_write_time(from));
  };
  const Case cases[] = {
      {"a copy cut short, its time kept",
       [&](const auto& copy, const auto& packaged) {
         // Cuts the 11 bytes of "broken song" to 3. Resizing also updates the write time, so the
         // packaged file's time is put on the copy and cannot give the damage away.
         std::filesystem::resize_file(copy, 3);
         sameTime(packaged, copy);
       }},
      {"a copy overwritten in place",
       [](const auto& copy, const auto&) {
         std::ofstream(copy, std::ios::binary) << "garbage!!!!";  // the same size
         // With the size still 11 bytes, the time has to differ. A rewrite within one tick of the
         // file system's clock might not change it, so it is pushed on by 5 seconds.
         std::filesystem::last_write_time(copy, std::filesystem::last_write_time(copy) + 5s);
       }},
      {"the packaged song mended, a newer time",
       [](const auto&, const auto& packaged) {
         std::ofstream(packaged, std::ios::binary) << "mended song";  // the same size
         std::filesystem::last_write_time(packaged, std::filesystem::last_write_time(packaged) + 60s);
       }},
      {"the packaged song mended, an older time",
       [](const auto&, const auto& packaged) {
         std::ofstream(packaged, std::ios::binary) << "mended song";  // the same size
         // An hour back makes the packaged file older than its copy, which a plain "is the source
         // newer" test would miss.
         std::filesystem::last_write_time(packaged, std::filesystem::last_write_time(packaged) - 3600s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameTestEngine e("files_stale");
    auto files = FileUtilities::Instance();
    e.AddStreamingAsset("bgm/s.mp3", "broken song");
    const auto copy = e.dataDir() / "bgm" / "s.mp3";
    const auto packaged = e.streamingDir() / "bgm" / "s.mp3";
    // A null callback is accepted: the copy is still made, as the read below confirms.
    files->CopyStreamingAssetsToPersistentFolder("bgm/s.mp3", nullptr);
    e.Step();
    ASSERT_EQ(ReadFile(copy), "broken song");
    c.change(copy, packaged);

    LogCapture log;
    std::string calledWith;
    files->CopyStreamingAssetsToPersistentFolder("bgm/s.mp3", [&](const std::string& p) { calledWith = p; });
    EXPECT_TRUE(calledWith.empty()) << "not the old copy at once";
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Will not copy file"));
    e.Step();
    EXPECT_EQ(calledWith, copy.string());
    EXPECT_EQ(ReadFile(copy), ReadFile(packaged));
    EXPECT_TRUE(log.Has(LogLevel::Info, "Copied file at " + copy.string()));
    EXPECT_TRUE(FileUtilities::IsCopyOf(packaged.string(), copy.string()));
  }
}

TEST(FileUtilities, FirstCopyIsWrittenWholeAndCalledBackAfterTheRead) {
  GameTestEngine e("files_first");
  e.AddStreamingAsset("bgm/b.mp3", std::string(100000, 'x'));
  auto files = FileUtilities::Instance();
  LogCapture log;
  std::string calledWith;
  files->CopyStreamingAssetsToPersistentFolder("bgm/b.mp3", [&](const std::string& p) { calledWith = p; });
  // Still empty here, because the read only completes in the step that follows.
  EXPECT_TRUE(calledWith.empty());
  e.Step();
  auto copy = e.dataDir() / "bgm" / "b.mp3";
  EXPECT_EQ(calledWith, copy.string());
  EXPECT_EQ(ReadFile(copy).size(), 100000u);
  EXPECT_TRUE(engine::Files::LeftoverTemporaryFiles(copy).empty());  // written aside, then renamed
  EXPECT_TRUE(log.Has(LogLevel::Info, "Copied file at " + copy.string()));
}

// The two callbacks exclude each other: a failed read reports through the second and leaves the
// first uncalled.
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

// The read succeeds here and the write fails, because the copy does not create missing parent
// folders. The reason reaches the caller through the failure callback.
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
  // Saving writes to the data directory but loading reads from the resources, so the file has to
  // be carried across before it can be loaded.
  std::filesystem::copy_file(saved, resources / "song.bytes");
  auto loaded = files->LoadSpectrumData("song");
  ASSERT_TRUE(loaded);
  // Compared exactly, so the format must keep every float's value, including 0.001f, which has no
  // exact binary form.
  EXPECT_EQ(loaded->data, recording.data);

  // Drops the save message, so that an empty log speaks for the missing recording alone.
  log.Clear();
  EXPECT_FALSE(files->LoadSpectrumData("nothing"));  // no packaged recording: none, and no message
  EXPECT_TRUE(log.Lines().empty());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream(resources / "garbage.bytes") << "not a recording";
  EXPECT_FALSE(files->LoadSpectrumData("garbage"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "The spectrum recording 'garbage' cannot be used (format error"));
}

// Off the page every packaged recording is on disk: nothing is fetched and nothing is waited for,
// whether the recording is there, missing, or named outside the resources.
TEST(FileUtilities, RecordingsOnDiskNeedNoFetch) {
  pivot::testing::ScratchFolder resources("pivot_files_recording_fetch");
  GameTestEngine e("files_recording_fetch", resources.path());
  auto files = FileUtilities::Instance();
  SpectrumData recording;
  recording.data = {{0.5f, 0.25f}};
  ASSERT_TRUE(SaveSpectrumDataFile(recording, resources / "song.bytes"));
  for (const char* name : {"song", "nothing", "../song", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files->FetchSpectrumData(name), nullptr);
  }
  // A null fetch means there is nothing to wait for, not that the recording is absent: "song"
  // returned null above and still loads.
  ASSERT_TRUE(files->LoadSpectrumData("song"));
}
