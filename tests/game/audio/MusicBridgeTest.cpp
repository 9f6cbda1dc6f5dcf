/*
 * Checks the bridge between the game and the native music plug-in: creating it, loading songs,
 * tempo, pausing and failures. Most tests run against a fake function table that writes its calls
 * into g_calls, so both the order and the arguments can be compared. Song loads also pass through
 * FileUtilities, so they depend on files on disk and on engine steps. The tests about library
 * loading first remove the fake with MusicPlugin::Reset() and then go through the real loader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "game/audio/FileUtilities.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/audio/MusicPlugin.h"
#include "tests/game/GameTestEngine.h"
#include "tests/support/ScratchFolder.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using gametest::GameTestEngine;

namespace {

// A stand-in for the native plug-in that writes down every call that changes something; the rest
// answer as the silent table does (full volume, position 0, nothing playing).
std::vector<std::string> g_calls;
// The length the fake plug-in reports after a load: 0 is its way of saying it could not decode the file.
std::uint32_t g_duration = 1000;
void Record(std::string call) { g_calls.push_back(std::move(call)); }

// Starting from the silent table keeps the entries not replaced here callable. The lambdas capture
// nothing and reach the test through the globals. std::to_string writes six decimals, so a tempo
// of 1.5 is recorded as "1.500000".
MusicPluginApi RecordingPlugin() {
  MusicPluginApi api = MusicPluginApi::Silent();
  api.Initialize = [](std::int32_t rate, std::int32_t buffer) {
    Record("Initialize(" + std::to_string(rate) + "," + std::to_string(buffer) + ")");
  };
  api.LoadMusicFile = [](const char* path) { Record(std::string("LoadMusicFile(") + path + ")"); };
  api.Play = [] { Record("Play"); };
  api.Pause = [] { Record("Pause"); };
  api.SetVolume = [](float v) { Record("SetVolume(" + std::to_string(v) + ")"); };
  api.SetTempo = [](double v, std::int32_t master) {
    Record("SetTempo(" + std::to_string(v) + "," + std::to_string(master) + ")");
  };
  // The length is read at the time of the call, so a test can change it after the table is
  // installed. The query is not recorded and therefore does not appear in the expected call lists.
  api.GetDuration = [] { return g_duration; };
  api.SetLoop = [](std::int32_t loop) { Record("SetLoop(" + std::to_string(loop) + ")"); };
  return api;
}

// The fake has to be in place before a test creates the bridge, because creation already calls
// Initialize. TearDown() runs after the test body, when the local engine is gone, and keeps the
// fake from reaching the next test.
class MusicBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_duration = 1000;
    MusicPlugin::Install(RecordingPlugin());
  }
  void TearDown() override { MusicPlugin::Reset(); }
};

}  // namespace

TEST_F(MusicBridge, CreationInitialisesThePluginAndGivesTheNodeAnAudioSource) {
  GameTestEngine e("bridge_create");
  auto bridge = LowLatencyAudio::Instance();
  // The whole list is compared, so creation must not send a volume, tempo or loop setting as well.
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
  // The song is written straight into the data folder and no packaged asset is added. A copy with
  // no packaged file to compare it with is still accepted.
  std::ofstream(copy) << "mp3";
  bool completed = false;
  bridge->LoadStreamingAssetMusic("bgm/song.mp3", [&] {
    Record("OnCompleted");
    completed = true;
  });
  EXPECT_TRUE(completed);
  EXPECT_EQ(g_calls.back(), "OnCompleted");
  // The plug-in gets the path of the copy, and its load comes directly before the callback, so the
  // caller is told only once the file has been handed over.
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
  // The load routine looks again in this second frame, finds the finished copy and completes.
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
  // The reason from the copy step is passed on to the caller, and the same text is logged as a
  // warning.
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
  // Ending the frame by hand lets the destruction happen before the next Step() could deliver the
  // read.
  e.world().EndFrame();
  e.Step(1, 0.5f);
  EXPECT_TRUE(failure.empty());
  // Half a second has passed so far and these frames add 10 more, so the limit is only pinned to
  // lie after 0.5 s and within 10.5 s.
  e.Step(20, 0.5f);
  EXPECT_NE(failure.find("timed out"), std::string::npos) << failure;
}

TEST_F(MusicBridge, PathsLeavingTheFoldersAreRefused) {
  GameTestEngine e("bridge_paths");
  // An absolute path, a step to the parent folder, a path that goes down one folder and up two,
  // and an empty path. The third shows that looking at the start of the path is not enough.
  for (std::string path : {"/etc/passwd", "../outside.mp3", "bgm/../../x.mp3", ""}) {
    LogCapture log;
    std::string failure;
    LowLatencyAudio::Instance()->LoadStreamingAssetMusic(path, nullptr, [&](const std::string& error) { failure = error; });
    // There is no Step() before this check: the refusal arrives within the call.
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
  // The second argument tells the two operations apart: SetTempo() sends 0 and SetupMusicTempo()
  // sends 1.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"SetTempo(1.500000,0)", "SetTempo(2.000000,1)"}));
  // The pitch still has the 1.5 of the first call, so the later SetupMusicTempo(2) reached the
  // plug-in alone.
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
  // The first two entries come from the direct calls and the last from the system pause. Coming
  // back at frame 3 adds no "Play": resuming the music is left to others.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Pause", "Play", "Pause"}));
}

TEST_F(MusicBridge, MissingPluginLeavesTheMusicSilentAndTheGameRunning) {
  MusicPlugin::Reset();
  LogCapture log;
  // The loader is given the bare name and builds the file name from it, with "lib" in front and
  // ".so" behind.
  EXPECT_FALSE(MusicPlugin::Load("PivotNoSuchPlugin"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "libPivotNoSuchPlugin.so could not be loaded"));
  GameTestEngine e("bridge_noplugin");
  auto bridge = LowLatencyAudio::Instance();
  bridge->PlayMusic();  // no crash, nothing to call
  // The answer has to stay false even after PlayMusic(), since nothing is there to play.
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
  // A failed request must leave the source without a clip, not with an empty one.
  EXPECT_FALSE(bridge->GetAudioSource()->clip());
}

// A song the plug-in cannot decode (it reports a length of 0 after the load) fails the load with a
// reason the play scene can show, instead of the level playing in silence.
TEST_F(MusicBridge, ASongThePluginCannotDecodeFailsTheLoadWithTheReason) {
  struct Case {
    std::string contents;
    std::string says;
  };
  // The plug-in reports length 0 in both cases, so the reason has to come from the file: one with
  // 0 bytes is called empty, any other undecodable.
  for (const Case& c : {Case{"", "the file is empty (0 bytes)"}, Case{"not an mp3", "the audio plug-in cannot decode it"}}) {
    GameTestEngine e("bridge_undecodable");
    auto bridge = LowLatencyAudio::Instance();
    FileUtilities::Instance();
    const auto copy = e.dataDir() / "bgm" / "song.mp3";
    std::ofstream(copy, std::ios::binary) << c.contents;
    // Set after the bridge is created but before the load, which is when the fake is asked for the
    // length.
    g_duration = 0;
    std::string failure;
    bool completed = false;
    LogCapture log;
    bridge->LoadStreamingAssetMusic(
        "bgm/song.mp3", [&] { completed = true; }, [&](const std::string& error) { failure = error; });
    e.Step(1);
    EXPECT_FALSE(completed) << c.says;
    // The copy was found and handed over, yet a length of 0 must keep it from counting as loaded.
    EXPECT_FALSE(bridge->isAndroidMusicLoaded());
    EXPECT_NE(failure.find(copy.string() + " cannot be played: " + c.says), std::string::npos) << failure;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << c.says;
  }
}

// A file that is there but is no library is reported with its own error, before the places where
// there was no file at all.
TEST_F(MusicBridge, APluginThatIsNotALibraryIsReportedWithItsRealError) {
  MusicPlugin::Reset();
  pivot::testing::ScratchFolder scratch("bridge_notalibrary");
  const auto broken = scratch / "libPivotBroken.so";
  std::ofstream(broken) << "this is not a shared library";
  LogCapture log;
  // Three candidates: a path with no file, the broken file, and a bare name left to the system's
  // library search.
  EXPECT_FALSE(MusicPlugin::LoadFrom({(scratch / "nowhere" / "libPivotBroken.so").string(), broken.string(),
                                      "libPivotBroken.so"}));
  // All the failed candidates share one log line, so the order inside that line can be checked.
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  const auto real = line.find(broken.string() + ": ");
  ASSERT_NE(real, std::string::npos) << line;
  // Skipping the path and the two characters ": " leads to the start of the error text; 25 is the
  // length of "No such file or directory".
  EXPECT_NE(line.substr(real + broken.string().size() + 2, 25), "No such file or directory")
      << "the real error is the file's own: " << line;
  // The missing path was tried first but is reported later, so the message does not follow the
  // order of the attempts.
  EXPECT_LT(real, line.find("nowhere")) << "the real error comes first: " << line;
  EXPECT_NE(line.find("libPivotBroken.so (on the library path): "), std::string::npos) << line;
}

// A library lacking one entry point: reported once, by name; the operations it has keep working,
// and only the one that needs the missing entry fails, saying so once.
TEST_F(MusicBridge, AMissingEntryPointFailsOnlyTheOperationsThatNeedIt) {
  MusicPlugin::Reset();
  LogCapture log;
  // The result is false although the library stays in use, as the calls below show. False
  // therefore does not mean that there is no plug-in.
  EXPECT_FALSE(MusicPlugin::LoadFrom({PIVOT_PARTIAL_MUSIC_PLUGIN}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lacks the entry point 'SetTempo'; only the music operations that need it fail"));
  EXPECT_EQ(MusicPlugin::Api().missing(), (std::vector<std::string>{"SetTempo"}));
  // These static calls go to the plug-in table without a bridge or an engine, neither of which
  // this test creates.
  LowLatencyAudio::Play();
  EXPECT_TRUE(LowLatencyAudio::IsPlaying()) << "Play and IsPlaying are there and work";
  LowLatencyAudio::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(LowLatencyAudio::GetVolume(), 0.5f);
  // Counting from here leaves out the message from loading, so the two failing calls together must
  // add exactly one line.
  const std::size_t before = log.Lines().size();
  LowLatencyAudio::SetTempo(1.5, false);
  LowLatencyAudio::SetTempo(2.0, false);
  ASSERT_EQ(log.Lines().size(), before + 1) << "the failing operation is reported once";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot set the music speed: the audio plug-in has no entry point 'SetTempo'"));
  // Pausing after the failed calls shows that they did not disable the entries that are present.
  LowLatencyAudio::Pause();
  EXPECT_FALSE(LowLatencyAudio::IsPlaying());
}
