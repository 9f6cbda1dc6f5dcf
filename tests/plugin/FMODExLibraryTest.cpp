// The built FMODEx library, loaded by name the way the game binds it, playing generated click tracks.
//
// SDL's disk audio driver writes every buffer the plug-in hands to the "device" into a file, in real
// time; after the library is closed the test reads the file back and checks the sound frame by frame.
// Playback runs on the plug-in's own clock, so the test waits for it (bounded polls); the checks look
// at what was played, never at how long anything took: a song played from its start begins at the
// Play call, so the plug-in drops what would have played before the first buffer that carries the
// song, and the test reads that drop from GetPosition and checks the sound against it. (When the
// drop is right for the call's time is checked on the player's own stream clock, MusicPlayerTest.)
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr int kRate = 44100;  // the device's rate and the click tracks' rate, so one frame is one song frame
constexpr int kBuffer = 1024;
constexpr std::size_t kClickFrames = 441;  // a click's burst lasts 10 ms of the song
using Clock = std::chrono::steady_clock;

// The thirteen entry points with the argument and result types the game binds them with, one for
// each row of plugin/EntryPoints.def.
struct EntryPoints {
#define FMODEX_ENTRY_POINT(name, result, parameters, ...) result(*name) parameters = nullptr;
#include "plugin/EntryPoints.def"
};

template <typename Function>
void bind(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  ASSERT_NE(slot, nullptr) << "libFMODEx.so does not export " << name;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void waitFor(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

// What a listener heard: the sound in runs, each a stretch of sounding device buffers that ends at a
// silent buffer (a pause, or nothing playing) or where a song ended inside a buffer. The last buffer
// of a song is only partly filled; its zero tail is cut off, so a run that ended a song ends with the
// song's last frame.
struct Heard {
  std::vector<std::vector<float>> runs;  // interleaved stereo
  std::size_t leadingSilentBuffers = 0;

  std::vector<float> joined() const {
    std::vector<float> all;
    for (const auto& run : runs) all.insert(all.end(), run.begin(), run.end());
    return all;
  }
};

// Exact zero frames in a row that no song here has: its tone comes out of 16-bit samples that may
// hit 0 on a crossing, but never twice in a row.
constexpr std::size_t kSongEndZeros = 2;

void cutZeroTail(std::vector<float>& run) {
  while (run.size() >= 2 && run[run.size() - 1] == 0.0f && run[run.size() - 2] == 0.0f) run.resize(run.size() - 2);
}

bool framesAreSilent(const std::vector<float>& capture, std::size_t firstFrame, std::size_t frames) {
  for (std::size_t i = firstFrame * 2; i < (firstFrame + frames) * 2; ++i) {
    if (capture[i] != 0.0f) return false;
  }
  return true;
}

Heard whatWasHeard(const std::vector<float>& capture) {
  Heard heard;
  const std::size_t buffers = capture.size() / (kBuffer * 2);
  std::vector<float> run;
  auto endRun = [&] {
    cutZeroTail(run);  // a song that ended in the last buffer of the run
    if (!run.empty()) heard.runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t b = 0; b < buffers; ++b) {
    if (framesAreSilent(capture, b * kBuffer, kBuffer)) {
      if (heard.runs.empty() && run.empty()) ++heard.leadingSilentBuffers;
      endRun();
      continue;
    }
    const auto first = capture.begin() + static_cast<std::ptrdiff_t>(b * kBuffer * 2);
    run.insert(run.end(), first, first + kBuffer * 2);
    if (framesAreSilent(capture, (b + 1) * kBuffer - kSongEndZeros, kSongEndZeros)) endRun();
  }
  endRun();
  return heard;
}

std::size_t framesIn(const std::vector<float>& interleaved) { return interleaved.size() / 2; }

// The start of a song as the test saw it: GetPosition after the first buffer of the song went out
// (firstPositionMs: the last frame of that buffer).
struct StartSeen {
  bool seen = false;
  double firstPositionMs = 0;
};

// Output frames the plug-in dropped from the start of the song at `speed` (tape mode: output frame i
// plays song frame i * speed), from where GetPosition stood after the first buffer.
double droppedFrames(const StartSeen& start, double speed) {
  return start.firstPositionMs * kRate / 1000.0 / speed - (kBuffer - 1);
}

// The dropped start as the plug-in's own rule bounds it: never more than two buffers, and never more
// than one buffer of silence first (when the first buffer's callback ran after the call). Where
// within those bounds it lies depends on when the device's callbacks ran, which depends on the
// machine's load: that exact placement is checked on the player's stream clock (test_plugin_player)
// and measured against real time by `plugin_measure latency`. Here the drop read from GetPosition
// must agree with the sound heard (each test checks the clicks and the end against it).
void expectTheStartDropsTheWait(const StartSeen& start, double dropped) {
  ASSERT_TRUE(start.seen) << "the song did not start after Play";
  EXPECT_GE(dropped, -static_cast<double>(kBuffer)) << "the song started a whole buffer after its place";
  EXPECT_LE(dropped, 2.0 * kBuffer + 0.5) << "more than two buffers dropped";
}

// Onsets of the clicks heard in full: a start that dropped frames cut into the first click, and what
// is left of it (if anything) rises above the threshold wherever its burst happens to be.
std::vector<double> wholeClicks(std::vector<double> onsets, double dropped, double speed) {
  if (dropped < 0.5) return onsets;
  const double cutClickEnds = static_cast<double>(kClickFrames) / speed - dropped;
  std::erase_if(onsets, [&](double onset) { return onset < cutClickEnds + 1.0; });
  return onsets;
}

float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float value : samples) peak = std::max(peak, std::fabs(value));
  return peak;
}

class FMODExLibrary : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path().string();
    capturePath_ = dir_ + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capturePath_.c_str(), 1);
    // The game's process has SDL loaded for its own use; so does this one, so that unloading the
    // plug-in after each test leaves SDL (and what it keeps for the process) in place.
    ASSERT_NE(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
    library_ = dlopen("libFMODEx.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << "libFMODEx.so could not be loaded by name: " << dlerror();
#define FMODEX_ENTRY_POINT(name, ...) bind(library_, #name, fmod_.name);
#include "plugin/EntryPoints.def"
  }

  void TearDown() override { closeLibrary(); }

  // Unloading stops the plug-in's threads and closes the device, which completes the capture file.
  void closeLibrary() {
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
  }

  std::vector<float> readCapture() {
    closeLibrary();
    std::ifstream in(capturePath_, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(capturePath_) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
  }

  std::string writeMp3(const fmodex::ClickTrack& track, const std::string& name = "clicks.mp3") {
    std::string error;
    const auto mp3 = fmodex::encodeMp3(track.render(), track.sampleRate, 160, error);
    EXPECT_FALSE(mp3.empty()) << error;
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(fmodex::writeFile(path, mp3, error)) << error;
    return path;
  }

  std::string writeBytes(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  void loadAndWait(const std::string& path) {
    fmod_.LoadMusicFile(path.c_str());
    ASSERT_TRUE(waitUntil([&] { return fmod_.GetDuration() > 0; })) << "the song never finished loading";
  }

  void playToTheEnd() {
    ASSERT_TRUE(waitUntil([&] { return fmod_.IsPlaying() == 0; })) << "the song never ended";
  }

  // Calls Play on a song at its start (or at its end, which starts it over) and watches for the first buffer that carries it.
  StartSeen playFromTheStart() {
    StartSeen start;
    fmod_.Play();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      const double position = fmod_.GetPosition();
      if (position > 0.0) {
        start.firstPositionMs = position;
        start.seen = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return start;
  }

  pivot::testing::ScratchFolder scratch_{"fmodex"};
  std::string dir_;
  std::string capturePath_;
  void* library_ = nullptr;
  EntryPoints fmod_;
};

// A 1.2 s song at 44100 Hz, a click every 0.1 s, the first on frame 0.
fmodex::ClickTrack shortClickTrack() {
  fmodex::ClickTrack track;
  track.frames = 52920;
  track.beatFrames = 4410;
  return track;
}

struct TapeCase {
  double speed;
  double toleranceFrames;  // a plain copy at speed 1; resampled otherwise
};

void PrintTo(const TapeCase& tape, std::ostream* out) { *out << "speed " << tape.speed; }

class FMODExTapeSpeed : public FMODExLibrary, public testing::WithParamInterface<TapeCase> {};

// Plays with a pause in the middle. The song starts at the Play call: its first frames, as many as
// the wait for the first buffer, are dropped. With the pause cut out, every whole click then lands at
// its song frame divided by the speed, less that same drop, so the speed is exact and the pause
// neither drops nor repeats anything; the sound ends with the song's last frame, which counted back
// from the end gives the drop a third time.
TEST_P(FMODExTapeSpeed, PlaysEveryFrameOnceFromThePlayCallAtTheRequestedSpeed) {
  const TapeCase tape = GetParam();
  const fmodex::ClickTrack track = shortClickTrack();
  fmod_.Initialize(kRate, kBuffer);
  fmod_.SetVolume(1.0f);
  loadAndWait(writeMp3(track));
  EXPECT_EQ(fmod_.GetDuration(), 1200u);
  fmod_.SetTempo(tape.speed, 0);
  fmod_.SetLoop(0);
  waitFor(std::chrono::milliseconds(100));  // a few buffers of silence before Play
  EXPECT_DOUBLE_EQ(fmod_.GetPosition(), 0.0);
  EXPECT_EQ(fmod_.IsPlaying(), 0);

  const StartSeen start = playFromTheStart();
  EXPECT_EQ(fmod_.IsPlaying(), 1);
  const double dropped = droppedFrames(start, tape.speed);
  expectTheStartDropsTheWait(start, dropped);
  waitFor(std::chrono::milliseconds(350));
  fmod_.Pause();
  EXPECT_EQ(fmod_.IsPlaying(), 0);
  waitFor(std::chrono::milliseconds(30));  // the buffer in flight at the pause has gone out
  const double pausedAt = fmod_.GetPosition();
  EXPECT_GT(pausedAt, start.firstPositionMs);
  waitFor(std::chrono::milliseconds(200));
  EXPECT_DOUBLE_EQ(fmod_.GetPosition(), pausedAt) << "the place moved while paused";
  fmod_.Play();
  playToTheEnd();
  EXPECT_NEAR(fmod_.GetPosition(), 1200.0, 0.1);
  EXPECT_FLOAT_EQ(fmod_.GetCurrentProgress(), 1.0f);

  const Heard heard = whatWasHeard(readCapture());
  EXPECT_GE(heard.leadingSilentBuffers, 2u) << "sound before Play";
  ASSERT_EQ(heard.runs.size(), 2u) << "expected the sound in two parts, before and after the pause";
  const std::vector<float> sound = heard.joined();

  const auto source = track.render();
  const float threshold = fmodex::onsetThreshold(track);
  const auto expected = fmodex::findOnsets(source, threshold, 1000);
  const auto played = wholeClicks(fmodex::findOnsets(sound, threshold, static_cast<std::size_t>(1000 / tape.speed)),
                                  dropped, tape.speed);
  const std::size_t cut = dropped < 0.5 ? 0 : 1;
  ASSERT_EQ(played.size() + cut, expected.size()) << "a click other than the first is missing, or one is extra";
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_NEAR(played[i], expected[i + cut] / tape.speed - dropped, tape.toleranceFrames) << "click " << i + cut;
  }
  const double fromTheEnd = static_cast<double>(track.frames) / tape.speed - static_cast<double>(framesIn(sound));
  EXPECT_NEAR(fromTheEnd, dropped, 2.0) << "the sound does not end with the song's last frame";
}

INSTANTIATE_TEST_SUITE_P(Speeds, FMODExTapeSpeed,
                         testing::Values(TapeCase{1.0, 0.25}, TapeCase{1.5, 1.0}, TapeCase{0.8, 1.0}, TapeCase{0.5, 1.0}, TapeCase{2.0, 1.0}),
                         [](const testing::TestParamInfo<TapeCase>& param) {
                           return "Speed" + std::to_string(static_cast<int>(param.param.speed * 100));
                         });

// isMasterTempo true keeps the pitch: the song is stretched in time, so it still takes 1/speed as long
// (counting the frames dropped at the start, which are output frames at the stretched speed too).
TEST_F(FMODExLibrary, KeepingThePitchStillPlaysAtTheRequestedSpeed) {
  const fmodex::ClickTrack track = shortClickTrack();
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  fmod_.SetTempo(1.5, 1);
  waitFor(std::chrono::milliseconds(50));
  const StartSeen start = playFromTheStart();
  const double dropped = droppedFrames(start, 1.5);
  expectTheStartDropsTheWait(start, dropped);
  playToTheEnd();
  const Heard heard = whatWasHeard(readCapture());
  ASSERT_EQ(heard.runs.size(), 1u);
  EXPECT_NEAR(static_cast<double>(framesIn(heard.runs[0])) + dropped, track.frames / 1.5, track.frames * 0.01);
}

// The game mutes with 0.001 before the load; the new song plays, inaudibly, at that gain.
TEST_F(FMODExLibrary, AMuteSetBeforeTheLoadHoldsForTheSong) {
  const fmodex::ClickTrack track = shortClickTrack();
  fmod_.Initialize(kRate, kBuffer);
  fmod_.SetVolume(0.001f);
  loadAndWait(writeMp3(track));
  EXPECT_FLOAT_EQ(fmod_.GetVolume(), 0.001f);
  fmod_.Play();
  playToTheEnd();
  const Heard heard = whatWasHeard(readCapture());
  const std::vector<float> sound = heard.joined();
  ASSERT_FALSE(sound.empty()) << "muted music must keep running";
  EXPECT_LT(peakOf(sound), 0.001f);
  EXPECT_GT(peakOf(sound), 0.0004f);
}

TEST_F(FMODExLibrary, LoopingStartsTheSongOverWithoutAGap) {
  fmodex::ClickTrack track = shortClickTrack();
  track.frames = 22050;  // a click every 4410 frames, the song exactly five beats long
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  fmod_.SetLoop(1);
  EXPECT_EQ(fmod_.IsLoop(), 1);
  waitFor(std::chrono::milliseconds(50));
  const StartSeen start = playFromTheStart();
  const double dropped = droppedFrames(start, 1.0);
  expectTheStartDropsTheWait(start, dropped);
  waitFor(std::chrono::milliseconds(1300));
  EXPECT_EQ(fmod_.IsPlaying(), 1) << "a looping song never ends";
  const Heard heard = whatWasHeard(readCapture());
  ASSERT_EQ(heard.runs.size(), 1u) << "a gap in the sound";
  const float threshold = fmodex::onsetThreshold(track);
  const auto played = wholeClicks(fmodex::findOnsets(heard.runs[0], threshold, 1000), dropped, 1.0);
  ASSERT_GT(played.size(), 6u) << "the song did not start over";
  const auto expected = fmodex::findOnsets(track.render(), threshold, 1000);
  EXPECT_NEAR(played[0], expected[dropped < 0.5 ? 0 : 1] - dropped, 0.25) << "the first whole click";
  for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NEAR(played[i] - played[i - 1], 4410.0, 0.5) << i;
}

// Each Play from the start (the first, and the one after the end) starts the song at the call; each
// part heard is the song less that start, to its last frame, with its whole clicks in place.
TEST_F(FMODExLibrary, PlayAfterTheEndStartsTheSongAgain) {
  fmodex::ClickTrack track = shortClickTrack();
  track.frames = 22050;
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  waitFor(std::chrono::milliseconds(50));
  std::vector<double> drops;
  for (int round = 0; round < 2; ++round) {
    const StartSeen start = playFromTheStart();
    EXPECT_EQ(fmod_.IsPlaying(), 1) << "round " << round;
    drops.push_back(droppedFrames(start, 1.0));
    expectTheStartDropsTheWait(start, drops.back());
    playToTheEnd();
    EXPECT_NEAR(fmod_.GetPosition(), 500.0, 0.1) << "round " << round;
  }
  const Heard heard = whatWasHeard(readCapture());
  ASSERT_EQ(heard.runs.size(), 2u) << "expected the song twice";
  const auto expected = fmodex::findOnsets(track.render(), fmodex::onsetThreshold(track), 1000);
  for (std::size_t round = 0; round < 2; ++round) {
    const std::vector<float>& sound = heard.runs[round];
    EXPECT_NEAR(static_cast<double>(track.frames - framesIn(sound)), drops[round], 2.0)
        << "round " << round << " does not end with the song's last frame";
    const auto played = wholeClicks(fmodex::findOnsets(sound, fmodex::onsetThreshold(track), 1000), drops[round], 1.0);
    const std::size_t cut = drops[round] < 0.5 ? 0 : 1;
    ASSERT_EQ(played.size() + cut, expected.size()) << "round " << round;
    for (std::size_t i = 0; i < played.size(); ++i) {
      EXPECT_NEAR(played[i], expected[i + cut] - drops[round], 0.25) << "round " << round << ", click " << i + cut;
    }
  }
}

TEST_F(FMODExLibrary, CallsOutOfOrderDoNothing) {
  fmod_.Play();
  fmod_.Pause();
  fmod_.LoadMusicFile("/nowhere/song.mp3");  // before Initialize
  EXPECT_EQ(fmod_.IsPlaying(), 0);
  fmod_.Initialize(kRate, kBuffer);
  fmod_.Play();  // nothing loaded yet
  fmod_.Pause();
  fmod_.SetTempo(0.0, 0);  // refused, speed stays 1
  fmod_.SetVolume(-1.0f);  // refused, volume stays 1
  EXPECT_EQ(fmod_.IsPlaying(), 0);
  EXPECT_EQ(fmod_.GetDuration(), 0u);
  EXPECT_DOUBLE_EQ(fmod_.GetPosition(), 0.0);
  EXPECT_FLOAT_EQ(fmod_.GetCurrentProgress(), 0.0f);
  EXPECT_FLOAT_EQ(fmod_.GetVolume(), 1.0f);
  EXPECT_EQ(fmod_.IsLoop(), 0);
}

// A failed load leaves no music (duration 0, Play does nothing); the next good load plays normally.
TEST_F(FMODExLibrary, AFileThatCannotBeReadLeavesNoMusicLoaded) {
  fmod_.Initialize(kRate, kBuffer);
  const std::string bad[] = {dir_ + "/missing.mp3", writeBytes("empty.mp3", ""),
                             writeBytes("text.mp3", std::string(5000, 'x'))};
  for (const std::string& path : bad) {
    fmod_.LoadMusicFile(path.c_str());
    fmod_.Play();
    EXPECT_TRUE(waitUntil([&] { return fmod_.IsPlaying() == 0; })) << path;
    EXPECT_EQ(fmod_.GetDuration(), 0u) << path;
  }
  loadAndWait(writeMp3(shortClickTrack()));
  fmod_.Play();
  EXPECT_EQ(fmod_.IsPlaying(), 1);
}

}  // namespace
