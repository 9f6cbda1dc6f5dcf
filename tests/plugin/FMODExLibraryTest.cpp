// The built FMODEx library, loaded by name the way the game binds it, playing generated click tracks.
//
// SDL's disk audio driver writes every buffer the plug-in hands to the "device" into a file, in real
// time; after the library is closed the test reads the file back and checks the sound frame by frame.
// Playback runs on the plug-in's own clock, so the test waits for it (bounded polls); the checks only
// look at what was played, never at how long anything took.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 1024;

// The thirteen entry points with the argument and result types the game binds them with.
struct EntryPoints {
  void (*Initialize)(int32_t, int32_t) = nullptr;
  void (*LoadMusicFile)(const char*) = nullptr;
  void (*Play)() = nullptr;
  void (*Pause)() = nullptr;
  void (*SetVolume)(float) = nullptr;
  float (*GetVolume)() = nullptr;
  void (*SetTempo)(double, int32_t) = nullptr;
  double (*GetPosition)() = nullptr;
  uint32_t (*GetDuration)() = nullptr;
  float (*GetCurrentProgress)() = nullptr;
  int32_t (*IsLoop)() = nullptr;
  void (*SetLoop)(int32_t) = nullptr;
  int32_t (*IsPlaying)() = nullptr;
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

// The device buffers that carried sound, joined: what a listener heard with the pauses cut out.
struct Heard {
  std::vector<float> sound;         // interleaved stereo
  std::size_t silentGapsInside = 0;  // runs of silent buffers between sounding ones
  std::size_t leadingSilentBuffers = 0;
};

bool bufferIsSilent(const std::vector<float>& capture, std::size_t buffer) {
  for (std::size_t i = buffer * kBuffer * 2; i < (buffer + 1) * kBuffer * 2; ++i) {
    if (capture[i] != 0.0f) return false;
  }
  return true;
}

Heard whatWasHeard(const std::vector<float>& capture) {
  Heard heard;
  const std::size_t buffers = capture.size() / (kBuffer * 2);
  bool started = false;
  bool inGap = false;
  for (std::size_t b = 0; b < buffers; ++b) {
    if (bufferIsSilent(capture, b)) {
      if (!started) ++heard.leadingSilentBuffers;
      inGap = started;
      continue;
    }
    if (inGap) ++heard.silentGapsInside;
    inGap = false;
    started = true;
    const auto first = capture.begin() + static_cast<std::ptrdiff_t>(b * kBuffer * 2);
    heard.sound.insert(heard.sound.end(), first, first + kBuffer * 2);
  }
  // The last buffer of a song that ended is only partly filled.
  while (!heard.sound.empty() && heard.sound.back() == 0.0f) heard.sound.pop_back();
  if (heard.sound.size() % 2 == 1) heard.sound.push_back(0.0f);
  return heard;
}

float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float value : samples) peak = std::max(peak, std::fabs(value));
  return peak;
}

class FMODExLibrary : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "fmodex_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    capturePath_ = dir_ + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capturePath_.c_str(), 1);
    // The game's process has SDL loaded for its own use; so does this one, so that unloading the
    // plug-in after each test leaves SDL (and what it keeps for the process) in place.
    ASSERT_NE(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
    library_ = dlopen("libFMODEx.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << "libFMODEx.so could not be loaded by name: " << dlerror();
    bind(library_, "Initialize", fmod_.Initialize);
    bind(library_, "LoadMusicFile", fmod_.LoadMusicFile);
    bind(library_, "Play", fmod_.Play);
    bind(library_, "Pause", fmod_.Pause);
    bind(library_, "SetVolume", fmod_.SetVolume);
    bind(library_, "GetVolume", fmod_.GetVolume);
    bind(library_, "SetTempo", fmod_.SetTempo);
    bind(library_, "GetPosition", fmod_.GetPosition);
    bind(library_, "GetDuration", fmod_.GetDuration);
    bind(library_, "GetCurrentProgress", fmod_.GetCurrentProgress);
    bind(library_, "IsLoop", fmod_.IsLoop);
    bind(library_, "SetLoop", fmod_.SetLoop);
    bind(library_, "IsPlaying", fmod_.IsPlaying);
  }

  void TearDown() override {
    closeLibrary();
    std::filesystem::remove_all(dir_);
  }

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

// Plays with a pause in the middle. With the pause cut out, the sound starts with song frame 0 (no
// encoder delay, nothing lost) and every click lands at its song frame divided by the speed, so a
// pause neither drops nor repeats anything and the speed is exact; the song ends at its last frame.
TEST_P(FMODExTapeSpeed, PlaysEveryFrameOnceFromTheFirstAtTheRequestedSpeed) {
  const TapeCase tape = GetParam();
  const fmodex::ClickTrack track = shortClickTrack();
  fmod_.Initialize(kRate, kBuffer);
  fmod_.SetVolume(1.0f);
  loadAndWait(writeMp3(track));
  EXPECT_EQ(fmod_.GetDuration(), 1200u);
  fmod_.SetTempo(tape.speed, 0);
  fmod_.SetLoop(0);
  waitFor(std::chrono::milliseconds(50));
  EXPECT_DOUBLE_EQ(fmod_.GetPosition(), 0.0);

  fmod_.Play();
  EXPECT_EQ(fmod_.IsPlaying(), 1);
  waitFor(std::chrono::milliseconds(350));
  fmod_.Pause();
  EXPECT_EQ(fmod_.IsPlaying(), 0);
  waitFor(std::chrono::milliseconds(30));  // the buffer in flight at the pause has gone out
  const double pausedAt = fmod_.GetPosition();
  EXPECT_GT(pausedAt, 0.0);
  waitFor(std::chrono::milliseconds(200));
  EXPECT_DOUBLE_EQ(fmod_.GetPosition(), pausedAt) << "the place moved while paused";
  fmod_.Play();
  playToTheEnd();
  EXPECT_NEAR(fmod_.GetPosition(), 1200.0, 0.1);
  EXPECT_FLOAT_EQ(fmod_.GetCurrentProgress(), 1.0f);

  const Heard heard = whatWasHeard(readCapture());
  EXPECT_GE(heard.leadingSilentBuffers, 1u) << "sound before Play";
  EXPECT_GE(heard.silentGapsInside, 1u) << "the pause did not silence the output";
  ASSERT_FALSE(heard.sound.empty());
  EXPECT_GT(heard.sound[0], 0.4f) << "the first frame played is not song frame 0 (the first click at full level)";

  const auto source = track.render();
  const float threshold = fmodex::onsetThreshold(track);
  const auto expected = fmodex::findOnsets(source, threshold, 1000);
  const auto played = fmodex::findOnsets(heard.sound, threshold, static_cast<std::size_t>(1000 / tape.speed));
  ASSERT_EQ(played.size(), expected.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_NEAR(played[i], expected[i] / tape.speed, tape.toleranceFrames) << "click " << i;
  }
  const double heardFrames = static_cast<double>(heard.sound.size() / 2);
  EXPECT_NEAR(heardFrames, static_cast<double>(track.frames) / tape.speed, 2.0) << "the song did not end at its end";
}

INSTANTIATE_TEST_SUITE_P(Speeds, FMODExTapeSpeed,
                         testing::Values(TapeCase{1.0, 0.25}, TapeCase{1.5, 1.0}, TapeCase{0.8, 1.0}, TapeCase{0.5, 1.0}, TapeCase{2.0, 1.0}),
                         [](const testing::TestParamInfo<TapeCase>& param) {
                           return "Speed" + std::to_string(static_cast<int>(param.param.speed * 100));
                         });

// isMasterTempo true keeps the pitch: the song is stretched in time, so it still takes 1/speed as long.
TEST_F(FMODExLibrary, KeepingThePitchStillPlaysAtTheRequestedSpeed) {
  const fmodex::ClickTrack track = shortClickTrack();
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  fmod_.SetTempo(1.5, 1);
  fmod_.Play();
  playToTheEnd();
  const Heard heard = whatWasHeard(readCapture());
  EXPECT_NEAR(static_cast<double>(heard.sound.size() / 2), track.frames / 1.5, track.frames * 0.01);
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
  ASSERT_FALSE(heard.sound.empty()) << "muted music must keep running";
  EXPECT_LT(peakOf(heard.sound), 0.001f);
  EXPECT_GT(peakOf(heard.sound), 0.0004f);
}

TEST_F(FMODExLibrary, LoopingStartsTheSongOverWithoutAGap) {
  fmodex::ClickTrack track = shortClickTrack();
  track.frames = 22050;  // a click every 4410 frames, the song exactly five beats long
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  fmod_.SetLoop(1);
  EXPECT_EQ(fmod_.IsLoop(), 1);
  fmod_.Play();
  waitFor(std::chrono::milliseconds(1300));
  EXPECT_EQ(fmod_.IsPlaying(), 1) << "a looping song never ends";
  const Heard heard = whatWasHeard(readCapture());
  const auto played = fmodex::findOnsets(heard.sound, fmodex::onsetThreshold(track), 1000);
  ASSERT_GT(played.size(), 6u) << "the song did not start over";
  for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NEAR(played[i] - played[i - 1], 4410.0, 0.5) << i;
}

TEST_F(FMODExLibrary, PlayAfterTheEndStartsTheSongAgain) {
  fmodex::ClickTrack track = shortClickTrack();
  track.frames = 22050;
  fmod_.Initialize(kRate, kBuffer);
  loadAndWait(writeMp3(track));
  fmod_.Play();
  playToTheEnd();
  fmod_.Play();
  EXPECT_EQ(fmod_.IsPlaying(), 1);
  playToTheEnd();
  const Heard heard = whatWasHeard(readCapture());
  const auto played = fmodex::findOnsets(heard.sound, fmodex::onsetThreshold(track), 1000);
  EXPECT_EQ(played.size(), 2 * track.clickCount());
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
