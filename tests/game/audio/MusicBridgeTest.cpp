#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "game/audio/FileUtilities.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/audio/MusicPlugin.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using gametest::GameTestEngine;

namespace {

// A stand-in for the native plug-in that writes down every call.
std::vector<std::string> g_calls;
void Record(std::string call) { g_calls.push_back(std::move(call)); }

MusicPluginApi RecordingPlugin() {
  MusicPluginApi api;
  api.Initialize = [](std::int32_t rate, std::int32_t buffer) {
    Record("Initialize(" + std::to_string(rate) + "," + std::to_string(buffer) + ")");
  };
  api.LoadMusicFile = [](const char* path) { Record(std::string("LoadMusicFile(") + path + ")"); };
  api.Play = [] { Record("Play"); };
  api.Pause = [] { Record("Pause"); };
  api.SetVolume = [](float v) { Record("SetVolume(" + std::to_string(v) + ")"); };
  api.GetVolume = [] { return 1.f; };
  api.SetTempo = [](double v, std::int32_t master) {
    Record("SetTempo(" + std::to_string(v) + "," + std::to_string(master) + ")");
  };
  api.GetPosition = [] { return 0.0; };
  api.GetDuration = [] { return 0u; };
  api.GetCurrentProgress = [] { return 0.f; };
  api.IsLoop = [] { return std::int32_t{0}; };
  api.SetLoop = [](std::int32_t loop) { Record("SetLoop(" + std::to_string(loop) + ")"); };
  api.IsPlaying = [] { return std::int32_t{0}; };
  return api;
}

class MusicBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    MusicPlugin::Install(RecordingPlugin());
  }
  void TearDown() override { MusicPlugin::Reset(); }
};

}  // namespace

TEST_F(MusicBridge, CreationInitialisesThePluginAndGivesTheNodeAnAudioSource) {
  GameTestEngine e("bridge_create");
  auto bridge = LowLatencyAudio::Instance();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Initialize(48000,256)"}));
  EXPECT_EQ(bridge->sampleRate(), 48000);
  EXPECT_EQ(bridge->bufferSize(), 256);
  EXPECT_TRUE(bridge->GetAudioSource());
}

TEST_F(MusicBridge, ExistingCopyIsLoadedAndCompletedWithinTheCall) {
  GameTestEngine e("bridge_existing");
  auto copy = e.dataDir() / "bgm" / "song.mp3";
  auto bridge = LowLatencyAudio::Instance();  // creates the data folder's bgm folder via the file utilities
  FileUtilities::Instance();
  std::ofstream(copy) << "mp3";
  bool completed = false;
  bridge->LoadStreamingAssetMusic("bgm/song.mp3", [&] {
    Record("OnCompleted");
    completed = true;
  });
  EXPECT_TRUE(completed);
  EXPECT_EQ(g_calls.back(), "OnCompleted");
  EXPECT_EQ(g_calls[g_calls.size() - 2], "LoadMusicFile(" + copy.string() + ")");
  EXPECT_TRUE(bridge->isAndroidMusicLoaded());
}

TEST_F(MusicBridge, FirstCopyCompletesWhenTheReadHasFinished) {
  GameTestEngine e("bridge_first");
  e.AddStreamingAsset("bgm/song.mp3", "mp3 bytes");
  bool completed = false;
  LowLatencyAudio::Instance()->LoadStreamingAssetMusic("bgm/song.mp3", [&] { completed = true; });
  EXPECT_FALSE(completed);
  e.Step();  // the copy is written in this frame's routines, after the load routine looked
  EXPECT_TRUE(std::filesystem::exists(e.dataDir() / "bgm" / "song.mp3"));
  EXPECT_FALSE(completed);
  e.Step();
  EXPECT_TRUE(completed);
}

TEST_F(MusicBridge, FailedCopyIsReportedInsteadOfWaitingForEver) {
  GameTestEngine e("bridge_missing");
  LogCapture log;
  std::string failure;
  bool completed = false;
  LowLatencyAudio::Instance()->LoadStreamingAssetMusic(
      "bgm/nowhere.mp3", [&] { completed = true; }, [&](const std::string& error) { failure = error; });
  e.Step(2);
  EXPECT_FALSE(completed);
  EXPECT_NE(failure.find("Failed to copy file from StreamingAssets at"), std::string::npos) << failure;
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to copy file from StreamingAssets at "));
}

TEST_F(MusicBridge, LoadThatNeverReachesThePluginTimesOut) {
  GameTestEngine e("bridge_timeout");
  e.AddStreamingAsset("bgm/song.mp3", "mp3 bytes");
  std::string failure;
  LowLatencyAudio::Instance()->LoadStreamingAssetMusic("bgm/song.mp3", nullptr,
                                                       [&](const std::string& error) { failure = error; });
  // The copy's owner goes away before the read is delivered: the copy never calls back.
  e.world().Destroy(&FileUtilities::Instance()->node());
  e.world().EndFrame();
  e.Step(1, 0.5f);
  EXPECT_TRUE(failure.empty());
  e.Step(20, 0.5f);
  EXPECT_NE(failure.find("timed out"), std::string::npos) << failure;
}

TEST_F(MusicBridge, PathsLeavingTheFoldersAreRefused) {
  GameTestEngine e("bridge_paths");
  for (std::string path : {"/etc/passwd", "../outside.mp3", "bgm/../../x.mp3", ""}) {
    LogCapture log;
    std::string failure;
    LowLatencyAudio::Instance()->LoadStreamingAssetMusic(path, nullptr, [&](const std::string& error) { failure = error; });
    EXPECT_FALSE(failure.empty()) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused to copy a streaming asset")) << path;
  }
}

TEST_F(MusicBridge, TempoGoesToThePluginAndThePitch) {
  GameTestEngine e("bridge_tempo");
  auto bridge = LowLatencyAudio::Instance();
  g_calls.clear();
  bridge->SetTempo(1.5f);
  bridge->SetupMusicTempo(2.f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"SetTempo(1.500000,0)", "SetTempo(2.000000,1)"}));
  EXPECT_FLOAT_EQ(bridge->GetAudioSource()->pitch(), 1.5f);
}

TEST_F(MusicBridge, PlayLogsAndApplicationPauseOnlyPauses) {
  GameTestEngine e("bridge_pause");
  auto bridge = LowLatencyAudio::Instance();
  g_calls.clear();
  LogCapture log;
  bridge->PauseMusic();  // nothing loaded yet: harmless and silent
  EXPECT_TRUE(log.Lines().empty());
  bridge->PlayMusic();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Playing music file"));
  e.platform().PauseAt(2, true);
  e.platform().PauseAt(3, false);
  e.Step(3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Pause", "Play", "Pause"}));
}

TEST_F(MusicBridge, MissingPluginLeavesTheMusicSilentAndTheGameRunning) {
  MusicPlugin::Reset();
  LogCapture log;
  EXPECT_FALSE(MusicPlugin::Load("PivotNoSuchPlugin"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "libPivotNoSuchPlugin.so could not be loaded"));
  GameTestEngine e("bridge_noplugin");
  auto bridge = LowLatencyAudio::Instance();
  bridge->PlayMusic();  // no crash, nothing to call
  EXPECT_FALSE(LowLatencyAudio::IsPlaying());
}

TEST_F(MusicBridge, AudioSourceLoaderTakesNoClipFromAFailedRequest) {
  GameTestEngine e("bridge_source");
  auto bridge = LowLatencyAudio::Instance();
  std::string failure;
  bool completed = false;
  bridge->C_LoadMusicFromStreamingAssets(
      "bgm/none.wav", [&] { completed = true; }, [&](const std::string& error) { failure = error; });
  e.Step(2);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(failure.empty());
  EXPECT_FALSE(bridge->GetAudioSource()->clip());
}
