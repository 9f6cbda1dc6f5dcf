#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "game/audio/Conductor.h"
#include "game/audio/MusicPlugin.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::LogCapture;
using engine::LogLevel;
using gametest::GameTestEngine;

namespace {

std::vector<std::string> g_plugin;

MusicPluginApi QuietPlugin() {
  MusicPluginApi api = MusicPluginApi::Silent();
  api.LoadMusicFile = [](const char*) { g_plugin.push_back("Load"); };
  api.Play = [] { g_plugin.push_back("Play"); };
  api.Pause = [] { g_plugin.push_back("Pause"); };
  api.SetVolume = [](float v) { g_plugin.push_back("Volume " + std::to_string(v)); };
  api.SetTempo = [](double v, std::int32_t) { g_plugin.push_back("Tempo " + std::to_string(v)); };
  api.SetLoop = [](std::int32_t l) { g_plugin.push_back("Loop " + std::to_string(l)); };
  return api;
}

// A loaded clock on a headless engine, with every event written down with the frame it came in
// (frames counted from the frame after StartMusic, which is 1).
class ClockFixture {
 public:
  explicit ClockFixture(const std::string& name, int bpm = 120, float multiplier = 1.f, float addoffset = 0.f)
      : e(name) {
    g_plugin.clear();
    MusicPlugin::Install(QuietPlugin());
    e.AddStreamingAsset("bgm/click.mp3", "mp3");
    auto clip = std::make_shared<ClipData>();
    clip->clipname = "click";
    clip->bpm = bpm;
    clip->multiplier = multiplier;
    clip->addoffset = addoffset;
    conductor = e.world().CreateNode("Conductor")->AddComponent<Conductor>();
    conductor->OnInitialized.Join([this] { journal.push_back("initialized"); });
    conductor->onBeat.Join([this](Conductor* c) { Note("beat " + std::to_string(c->BeatCount())); });
    conductor->onBar.Join([this](Conductor* c) { Note("bar " + std::to_string(c->BarCount())); });
    conductor->onReady.Join([this](Conductor*) { Note("ready"); });
    conductor->onPlay.Join([this](Conductor*) { Note("play"); });
    conductor->onFinished.Join([this](Conductor*) { Note("finished"); });
    data.clipData = clip;
  }
  ~ClockFixture() { MusicPlugin::Reset(); }

  void LoadUntilInitialized(float dt) {
    ASSERT_TRUE(conductor->Initialize(data));
    for (int i = 0; i < 10 && !conductor->IsInitialized(); ++i) e.Step(1, dt);
    ASSERT_TRUE(conductor->IsInitialized());
    journal.clear();
  }
  void Start() {
    startFrame = e.world().time().frameCount;
    conductor->StartMusic();
  }
  void Note(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(e.world().time().frameCount - startFrame));
  }

  GameTestEngine e;
  engine::Ref<Conductor> conductor;
  GameData data;
  std::vector<std::string> journal;
  std::int64_t startFrame = 0;
};

}  // namespace

TEST(Conductor, CountsBeatsFromTheDspClockAndPlaysWithTheFifthBeat) {
  ClockFixture f("clock_beats");
  f.LoadUntilInitialized(0.125f);
  EXPECT_FLOAT_EQ(f.conductor->Crotchet(), 0.5f);
  f.Start();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"ready@0"}));
  f.e.Step(18, 0.125f);
  // Beats at the first updates past 0, 0.5, 1.0, 1.5 and 2.0 s: frames 1, 5, 9, 13, 17.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"ready@0", "beat 1@1", "bar 0@1", "beat 2@5", "beat 3@9",
                                                 "beat 4@13", "beat 5@17", "play@17", "finished@18"}));
  EXPECT_EQ(g_plugin.back(), "Play");
}

TEST(Conductor, AddOffsetDelaysEveryBeat) {
  ClockFixture f("clock_offset", 120, 1.f, 0.25f);
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(1, 0.125f);
  EXPECT_FLOAT_EQ(f.conductor->Position(), -0.125f);
  f.e.Step(6, 0.125f);
  // Position passes 0 at frame 3 (0.375 - 0.25) and 0.5 at frame 7.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"ready@0", "beat 1@3", "bar 0@3", "beat 2@7"}));
}

TEST(Conductor, UpdatesBeforeTheStartMeasureFromZeroAndKeepTheBeatNumbers) {
  ClockFixture f("clock_prestart");
  f.LoadUntilInitialized(0.125f);
  f.e.Step(1, 0.125f);  // loaded, not started: the position is the whole DSP time
  EXPECT_EQ(f.conductor->BeatCount(), 1);
  EXPECT_EQ(f.conductor->BarCount(), 1);
  f.journal.clear();
  f.Start();
  f.e.Step(9, 0.125f);
  // Beat 2 still waits for the position to pass 0.5 after the start.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"ready@0", "beat 2@5", "beat 3@9"}));
}

TEST(Conductor, AFrameLongerThanTwoBeatsRaisesOneBeatPerUpdate) {
  ClockFixture f("clock_long");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(1, 1.25f);  // 2.5 beats in one frame
  EXPECT_EQ(f.conductor->BeatCount(), 1);
  f.e.Step(1, 0.001f);
  EXPECT_EQ(f.conductor->BeatCount(), 2);
  f.e.Step(1, 0.001f);
  EXPECT_EQ(f.conductor->BeatCount(), 3);
  f.e.Step(1, 0.001f);
  EXPECT_EQ(f.conductor->BeatCount(), 3);  // beat 4 waits for 1.5 s
  EXPECT_FLOAT_EQ(f.conductor->Clock().nextbeattime, 1.5f);
}

TEST(Conductor, MuteKeepsTheMusicAndTheEventsGoing) {
  ClockFixture f("clock_mute");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.conductor->Mute();
  EXPECT_EQ(g_plugin.back(), "Volume 0.001000");
  f.e.Step(5, 0.125f);
  EXPECT_EQ(f.conductor->BeatCount(), 2);
  f.conductor->UnMute();
  EXPECT_EQ(g_plugin.back(), "Volume 1.000000");
}

TEST(Conductor, PauseStopsTheClockAndTheApplicationPauseLeavesAStoppedClockAlone) {
  ClockFixture f("clock_pause");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(6, 0.125f);
  f.conductor->pause();
  float position = f.conductor->Position();
  int beats = f.conductor->BeatCount(), bars = f.conductor->BarCount();
  g_plugin.clear();
  LogCapture log;
  const std::int64_t now = f.e.world().time().frameCount;
  f.e.platform().PauseAt(now + 2, true);
  f.e.platform().PauseAt(now + 4, false);
  f.e.Step(10, 0.125f);
  EXPECT_EQ(f.conductor->Position(), position);
  EXPECT_EQ(f.conductor->BeatCount(), beats);
  EXPECT_EQ(f.conductor->BarCount(), bars);
  EXPECT_EQ(g_plugin, (std::vector<std::string>{"Pause"}));  // the bridge's own pause; nothing restarted
  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"Application Paused", "Application Paused"}));
}

TEST(Conductor, ApplicationPauseOfARunningClockPausesAndResumesTheMusic) {
  ClockFixture f("clock_apppause");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(2, 0.125f);
  g_plugin.clear();
  const std::int64_t now = f.e.world().time().frameCount;
  f.e.platform().PauseAt(now + 1, true);
  f.e.platform().PauseAt(now + 3, false);
  f.e.Step(3, 0.125f);
  // The bridge pauses on the system pause too; the clock resumes the music on the way back.
  EXPECT_EQ(g_plugin, (std::vector<std::string>{"Pause", "Pause", "Play"}));
}

TEST(Conductor, SongDataThatCannotDriveAClockIsRefused) {
  struct Case {
    int bpm;
    float multiplier;
    std::string says;
  };
  for (const Case& c : {Case{0, 1.f, "positive tempo"}, Case{-60, 1.f, "positive tempo"},
                        Case{120, 0.f, "multiplier 0"}, Case{120, -1.f, "multiplier -1"}}) {
    ClockFixture f("clock_refused", c.bpm, c.multiplier);
    LogCapture log;
    std::string failure;
    f.conductor->onLoadFailed.Join([&](const std::string& why) { failure = why; });
    EXPECT_FALSE(f.conductor->Initialize(f.data));
    f.e.Step(3, 0.125f);
    EXPECT_FALSE(f.conductor->IsInitialized());
    EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
    EXPECT_TRUE(g_plugin.empty());  // the music was never asked for
  }
}

TEST(Conductor, MissingSongIsReportedToTheCaller) {
  ClockFixture f("clock_nosong");
  auto clip = std::make_shared<ClipData>(*f.data.clipData);
  clip->clipname = "absent";
  f.data.clipData = clip;
  std::string failure;
  f.conductor->onLoadFailed.Join([&](const std::string& why) { failure = why; });
  EXPECT_TRUE(f.conductor->Initialize(f.data));
  f.e.Step(3, 0.125f);
  EXPECT_FALSE(f.conductor->IsInitialized());
  EXPECT_NE(failure.find("absent.mp3"), std::string::npos) << failure;
}

// A song the plug-in cannot decode reaches the play scene's cannot-play path with the reason.
TEST(Conductor, ASongThePluginCannotDecodeIsReportedToTheCaller) {
  ClockFixture f("clock_undecodable");
  MusicPluginApi api = QuietPlugin();
  api.GetDuration = [] { return 0u; };
  MusicPlugin::Install(api);
  std::string failure;
  f.conductor->onLoadFailed.Join([&](const std::string& why) { failure = why; });
  EXPECT_TRUE(f.conductor->Initialize(f.data));
  f.e.Step(3, 0.125f);
  EXPECT_FALSE(f.conductor->IsInitialized());
  EXPECT_NE(failure.find("click.mp3 cannot be played: the audio plug-in cannot decode it"), std::string::npos) << failure;
}

// The clock's state has one writer. Whoever holds a Conductor (the dots, the play state, the
// dialogs) reads it and cannot assign to it: these would not compile.
template <typename T>
concept AssignsSongPosition = requires(T& t) { t.songPosition = 1.f; };
template <typename T>
concept AssignsLastHitPosition = requires(T& t) { t.lastHitPosition = 1.f; };
template <typename T>
concept AssignsActualLastHit = requires(T& t) { t.ActualLastHit = 1.f; };
template <typename T>
concept AssignsCrotchet = requires(T& t) { t.crotchet = 1.f; };
template <typename T>
concept AssignsBeatCount = requires(T& t) { t.beatCount = 1; };
template <typename T>
concept AssignsDspMusicTime = requires(T& t) { t.dspMusicTime = 1.0; };
template <typename T>
concept AssignsIsPlaying = requires(T& t) { t.isPlaying = false; };
template <typename T>
concept ReachesTheClockState = requires(T& t) { t.clock_; };

TEST(ConductorWriters, OutsideTheClockItsFieldsCanBeReadButNotAssigned) {
  // The checks themselves hold on a plain clock value ...
  static_assert(AssignsSongPosition<BeatClock> && AssignsLastHitPosition<BeatClock> &&
                AssignsActualLastHit<BeatClock> && AssignsCrotchet<BeatClock> && AssignsBeatCount<BeatClock> &&
                AssignsDspMusicTime<BeatClock>);
  // ... while the Conductor keeps its fields to itself ...
  static_assert(!AssignsSongPosition<Conductor> && !AssignsLastHitPosition<Conductor> &&
                !AssignsActualLastHit<Conductor> && !AssignsCrotchet<Conductor> && !AssignsBeatCount<Conductor> &&
                !AssignsDspMusicTime<Conductor> && !AssignsIsPlaying<Conductor> && !ReachesTheClockState<Conductor>);
  // ... and shows its clock only as a constant.
  static_assert(std::is_same_v<decltype(std::declval<Conductor&>().Clock()), const BeatClock&>);
  static_assert(!AssignsSongPosition<const BeatClock> && !AssignsLastHitPosition<const BeatClock> &&
                !AssignsActualLastHit<const BeatClock>);

  ClockFixture f("clock_views");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(3, 0.125f);
  const BeatClock& clock = f.conductor->Clock();
  EXPECT_EQ(&clock.songPosition, &f.conductor->Clock().songPosition) << "a view of the clock, not a copy";
  EXPECT_EQ(f.conductor->Position(), clock.songPosition);
  EXPECT_EQ(f.conductor->Crotchet(), clock.crotchet);
  EXPECT_EQ(f.conductor->BeatCount(), clock.beatCount);
  EXPECT_EQ(f.conductor->LastHitPosition(), clock.lastHitPosition);
  EXPECT_EQ(f.conductor->ActualLastHit(), clock.ActualLastHit);
}

// The dots' one write: a landed switch. The hit is taken at the song position of the update, the
// sweep reference moves by the swept half-turns' worth of crotchets at the speed in force, and
// the position, beats and bars go on following the DSP clock as before.
TEST(Conductor, ARecordedHitTakesThePositionAndMovesTheSweepReferenceOnly) {
  ClockFixture f("clock_hit");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(3, 0.125f);
  ASSERT_EQ(f.conductor->Position(), 0.375f);
  const int beats = f.conductor->BeatCount(), bars = f.conductor->BarCount();
  const std::vector<std::string> events = f.journal;

  f.conductor->RecordHit(1.f, 1.f);  // a straight step at speed 1, tapped an eighth early
  EXPECT_EQ(f.conductor->ActualLastHit(), 0.375f);
  EXPECT_EQ(f.conductor->LastHitPosition(), 0.5f);
  f.conductor->RecordHit(1.5f, 2.f);  // then a right turn at double speed, in the same frame
  EXPECT_EQ(f.conductor->ActualLastHit(), 0.375f);
  EXPECT_EQ(f.conductor->LastHitPosition(), 0.875f);

  EXPECT_EQ(f.conductor->Position(), 0.375f);
  EXPECT_EQ(f.conductor->BeatCount(), beats);
  EXPECT_EQ(f.conductor->BarCount(), bars);
  EXPECT_EQ(f.journal, events) << "a hit raises no clock event";
  f.e.Step(2, 0.125f);
  EXPECT_EQ(f.conductor->Position(), 0.625f);
  EXPECT_EQ(f.conductor->BeatCount(), 2);
  EXPECT_EQ(f.conductor->LastHitPosition(), 0.875f);
}

// The pause dialog's hold: the clock stops while the music is left to the application pause, and
// the start reference moves on with the time the dialog is shown, so the position resumes where it
// stood.
TEST(Conductor, AHeldClockStandsStillWithoutTouchingTheMusicAndResumesWhereItStood) {
  ClockFixture f("clock_hold");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(2, 0.125f);
  ASSERT_EQ(f.conductor->Position(), 0.25f);
  const double start = f.conductor->DspTime();
  g_plugin.clear();
  f.conductor->SetRunning(false);
  EXPECT_FALSE(f.conductor->IsPlaying());
  for (int frame = 0; frame < 4; ++frame) {
    f.e.Step(1, 0.125f);
    f.conductor->PostponeStart(0.125);
    EXPECT_EQ(f.conductor->Position(), 0.25f) << "held frame " << frame;
  }
  EXPECT_EQ(f.conductor->DspTime(), start + 0.5);
  f.conductor->SetRunning(true);
  f.e.Step(1, 0.125f);
  EXPECT_EQ(f.conductor->Position(), 0.375f);
  EXPECT_TRUE(g_plugin.empty()) << "the music is not the clock's to touch here";
}

// The resume count-in, on whole frames of 1/8 s at 120 bpm (a beat is four frames): the position
// stands still through the two beats and the frame that ends them, a beat is raised at each
// click's moment, the music plays when it ends, and the position moves on from where it stood.
TEST(Conductor, ACountInHoldsThePositionTwoBeatsThenTheMusicAndTheClockGoOnFromThere) {
  ClockFixture f("clock_count_in");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(3, 0.125f);  // position 0.375: the clicks come at a quarter of a beat into each beat
  const float held = f.conductor->Position();
  ASSERT_EQ(held, 0.375f);
  f.conductor->SetRunning(false);
  std::vector<double> clicks;
  f.conductor->onCountInBeat.Join([&](Conductor*) { clicks.push_back(f.e.engine().audio().dspTime()); });
  int overs = 0;
  g_plugin.clear();
  const double start = f.e.engine().audio().dspTime();
  f.conductor->ResumeAfterCountIn(2, [&] { ++overs; });
  EXPECT_TRUE(f.conductor->IsCountingIn());
  for (int frame = 1; frame <= 8; ++frame) {
    f.e.Step(1, 0.125f);
    EXPECT_EQ(f.conductor->Position(), held) << "count-in frame " << frame;
    EXPECT_EQ(overs, frame == 8 ? 1 : 0) << "count-in frame " << frame;
    EXPECT_EQ(g_plugin.size(), frame == 8 ? 1u : 0u) << "count-in frame " << frame;
  }
  EXPECT_EQ(clicks, (std::vector<double>{start + 0.125, start + 0.625}));
  EXPECT_EQ(g_plugin, (std::vector<std::string>{"Play"}));
  EXPECT_FALSE(f.conductor->IsCountingIn());
  EXPECT_TRUE(f.conductor->IsPlaying());
  f.e.Step(1, 0.125f);
  EXPECT_EQ(f.conductor->Position(), held + 0.125f) << "one frame on from where it stood";
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(Conductor, ACancelledCountInLeavesTheClockHeldTheMusicSilentAndCallsNothing) {
  ClockFixture f("clock_count_in_cancel");
  f.LoadUntilInitialized(0.125f);
  f.Start();
  f.e.Step(2, 0.125f);
  const float held = f.conductor->Position();
  f.conductor->SetRunning(false);
  int beats = 0, overs = 0;
  f.conductor->onCountInBeat.Join([&](Conductor*) { ++beats; });
  g_plugin.clear();
  f.conductor->ResumeAfterCountIn(2, [&] { ++overs; });
  f.e.Step(5, 0.125f);
  EXPECT_EQ(beats, 1);
  f.conductor->CancelCountIn();
  f.e.Step(20, 0.125f);
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(overs, 0);
  EXPECT_FALSE(f.conductor->IsPlaying());
  EXPECT_TRUE(g_plugin.empty()) << "the music stays paused";
  EXPECT_EQ(f.conductor->Position(), held);
}
