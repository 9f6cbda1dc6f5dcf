/*
 * Drives a real Engine on a headless platform, one counted frame at a time, to pin down what
 * happens in which frame. A test scripts input, pauses or a quit on the platform by frame number,
 * then steps the engine or lets its loop run. Where order matters, a component in the world writes
 * frame-stamped entries to a journal, and comparing the whole journal checks order, frame and the
 * absence of extra entries at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Resources.h"
#include "engine/platform/headless/HeadlessAudioOutput.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Members are destroyed in reverse order, so the engine goes before the scratch folder that holds
// its paths.
struct HeadlessEngine {
  explicit HeadlessEngine(const std::string& name) : scratch("pivot_engine_" + name) {
    const std::filesystem::path& dir = scratch.path();
    EngineOptions options;
    options.paths = {dir / "data", dir / "config", dir / "resources", dir / "streaming"};
    options.randomSeed = 1;
    auto owned = std::make_unique<HeadlessPlatform>();
    // Taken before the move, which leaves `owned` null; the tests script frames through this
    // pointer while the engine lives.
    platform = owned.get();
    engine = std::make_unique<Engine>(std::move(owned), options);
    folder = dir;
  }
  pivot::testing::ScratchFolder scratch;
  std::filesystem::path folder;
  HeadlessPlatform* platform;
  std::unique_ptr<Engine> engine;
};

// Writes what it sees each frame: taps in Update, request completion in its routine.
class Watcher : public Component {
 public:
  // The journal is borrowed. The tests declare it after the engine, so it is destroyed first:
  // nothing here may write to it during teardown.
  explicit Watcher(Journal& j) : j_(&j) {}
  std::shared_ptr<FileRequest> request;
  void Update() override {
    auto frame = std::to_string(world().time().frameCount);
    if (world().Service<Input>().anyKeyDown()) j_->push_back("tap@" + frame);
    // Nothing latches this, so it writes again in every later frame while the request stays done.
    if (request && request->IsDone()) j_->push_back("update sees done@" + frame);
  }
  void OnApplicationPause(bool paused) override {
    j_->push_back(std::string(paused ? "pause@" : "resume@") + std::to_string(world().time().frameCount));
  }
  // `request` must be set before the routine starts, since the wait reads it from the member.
  Routine AwaitRequest() {
    co_await WaitFor(request);
    j_->push_back("routine sees done@" + std::to_string(world().time().frameCount));
  }

 private:
  Journal* j_;
};

}  // namespace

TEST(Engine, ScriptedInputReachesUpdatesInItsFrame) {
  HeadlessEngine h("input");
  Journal j;
  h.engine->world().CreateNode("W")->AddComponent<Watcher>(j);
  h.platform->PressKeyAt(3, 32);
  h.platform->TapAt(5, {100, 200});
  h.platform->PressGamepadButtonAt(6);
  h.engine->StepFrames(7, 0.1f);
  // Frames 1, 2, 4 and 7 add nothing, so a press counts only in its own frame, whether from key,
  // touch or gamepad.
  EXPECT_EQ(j, (Journal{"tap@3", "tap@5", "tap@6"}));
}

TEST(Engine, FileRequestIsDeliveredAfterUpdatesAndBeforeRoutinesOfTheNextFrame) {
  HeadlessEngine h("request");
  std::ofstream(h.folder / "song.txt") << "la la";
  Journal j;
  auto watcher = h.engine->world().CreateNode("W")->AddComponent<Watcher>(j);
  h.engine->Step(0.1f);
  watcher->request = h.engine->fileRequests().Get("file://" + (h.folder / "song.txt").string());
  watcher->StartRoutine(watcher->AwaitRequest());
  h.engine->StepFrames(2, 0.1f);
  // The request is made after frame 1. Frame 2's Update still finds it pending, then its routine
  // finds it done; Update first sees that in frame 3. Delivery before updates would put an update
  // entry at 2, and delivery after routines would move the routine's entry to 3.
  EXPECT_EQ(j, (Journal{"routine sees done@2", "update sees done@3"}));
  EXPECT_EQ(watcher->request->error(), "");
}

TEST(Engine, ApplicationPauseStopsTheDspClockAndIsDelivered) {
  HeadlessEngine h("pause");
  Journal j;
  h.engine->world().CreateNode("W")->AddComponent<Watcher>(j);
  h.platform->PauseAt(3, true);
  h.platform->PauseAt(5, false);
  h.engine->StepFrames(6, 0.25f);
  EXPECT_EQ(j, (Journal{"pause@3", "resume@5"}));
  // Frames 1, 2, 5 and 6 advanced the clock by 0.25 s each; 3 and 4 were paused.
  EXPECT_DOUBLE_EQ(h.engine->audio().dspTime(), 1.0);
  // Four running frames of 12000 samples each; counting the two paused ones would give 72000.
  EXPECT_EQ(h.engine->audio().samplesPlayed(), 48000);
}

TEST(Engine, QuitRequestEndsTheRealTimeLoop) {
  HeadlessEngine h("quit");
  // Must be scripted before Run, which blocks until the loop ends.
  h.platform->QuitAt(2);
  h.engine->world().SetTargetFrameRate(0);  // no pacing: the loop runs flat out
  EXPECT_EQ(h.engine->Run(), 0);
  EXPECT_EQ(h.platform->frame(), 2);
}

TEST(Engine, CurrentIsTheLatestLiveEngine) {
  // Held by pointer so that it can be destroyed before the test ends, for the last check.
  auto outer = std::make_unique<HeadlessEngine>("outer");
  EXPECT_EQ(&Engine::Current(), outer->engine.get());
  {
    HeadlessEngine inner("inner");
    EXPECT_EQ(&Engine::Current(), inner.engine.get());
  }
  // The inner engine died at the closing brace, so the outer one is current again.
  EXPECT_EQ(&Engine::Current(), outer->engine.get());
  outer.reset();
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

TEST(Engine, PackagedFoldersCanBeMovedAndGivenBackWhileTheDataAndConfigFoldersStay) {
  HeadlessEngine h("packaged_folders");
  Engine& engine = *h.engine;
  engine.UsePackagedFolders(h.folder / "stage" / "resources", h.folder / "stage" / "streaming");
  EXPECT_EQ(engine.paths().resourcesDir(), h.folder / "stage" / "resources");
  EXPECT_EQ(engine.paths().streamingAssetsDir(), h.folder / "stage" / "streaming");
  EXPECT_EQ(engine.resources().folder(), h.folder / "stage" / "resources") << "the resources service reads there";
  EXPECT_EQ(engine.paths().dataDir(), h.folder / "data");
  EXPECT_EQ(engine.paths().configDir(), h.folder / "config");
  // Giving back is a second call with the folders the engine was built with.
  engine.UsePackagedFolders(h.folder / "resources", h.folder / "streaming");
  EXPECT_EQ(engine.resources().folder(), h.folder / "resources");
  EXPECT_EQ(engine.paths().streamingAssetsDir(), h.folder / "streaming");
}
