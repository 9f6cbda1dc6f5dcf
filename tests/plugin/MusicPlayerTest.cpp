// The plug-in's music player judged on its own stream clock: the test makes every device callback
// itself (a manual output) and sets the steady clock the player reads, so a Play call lands at an
// exact stream frame and every expected frame count is exact, however busy the machine is. The only
// waits are for the player's render thread to have the next buffers ready (bounded, never timed).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plugin/DecodedWindow.h"
#include "plugin/ManualAudioOutput.h"
#include "plugin/Mp3Decoder.h"
#include "plugin/MusicPlayer.h"
#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr int kRate = 44100;  // the output's rate and the songs' rate: one output frame is one song frame at speed 1
constexpr int kBuffer = 1024;
constexpr int64_t kStartNanos = 7'000'000'000;  // the clock's reading at stream frame 0

int64_t nanosAtFrame(double frame) { return kStartNanos + static_cast<int64_t>(std::floor(frame * 1e9 / kRate)); }

// A 1.2 s song at 44100 Hz, a click every 0.1 s, the first on frame 0.
fmodex::ClickTrack shortClickTrack() {
  fmodex::ClickTrack track;
  track.frames = 52920;
  track.beatFrames = 4410;
  return track;
}

// The song as a gapless decoder gives it, in full: what the player must play, frame for frame.
std::vector<float> decodeWhole(const std::string& path) {
  fmodex::Mp3Decoder decoder;
  std::string error;
  EXPECT_TRUE(decoder.open(path, error)) << error;
  fmodex::DecodedWindow window(static_cast<std::size_t>(decoder.expectedFrames()) + 8192);
  while (decoder.decodeInto(window, 4608) == fmodex::Mp3Decoder::Step::Decoded) {
  }
  std::vector<float> frames;
  for (int64_t f = window.begin(); f < window.end(); ++f) {
    frames.push_back(window.left(f));
    frames.push_back(window.right(f));
  }
  return frames;
}

std::vector<float> slice(const std::vector<float>& interleaved, std::size_t firstFrame, std::size_t frames) {
  const auto from = interleaved.begin() + static_cast<std::ptrdiff_t>(std::min(firstFrame * 2, interleaved.size()));
  const auto to = interleaved.begin() + static_cast<std::ptrdiff_t>(std::min((firstFrame + frames) * 2, interleaved.size()));
  return {from, to};
}

bool allZero(const std::vector<float>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

class MusicPlayerOnItsStreamClock : public testing::Test {
 protected:
  void SetUp() override {
    player_ = std::make_unique<fmodex::MusicPlayer>(
        [this](int, int bufferFrames, fmodex::FillCallback fill) {
          auto made = std::make_unique<fmodex::ManualAudioOutput>(bufferFrames, std::move(fill));
          output_ = made.get();
          return made;
        },
        [this] { return now_.load(); });
    player_->initialize(kRate, kBuffer);
    ASSERT_NE(output_, nullptr);
  }

  std::string writeMp3(const fmodex::ClickTrack& track, const std::string& name = "clicks.mp3") {
    std::string error;
    const auto mp3 = fmodex::encodeMp3(track.render(), track.sampleRate, 160, error);
    EXPECT_FALSE(mp3.empty()) << error;
    const std::string path = (scratch_ / name).string();
    EXPECT_TRUE(fmodex::writeFile(path, mp3, error)) << error;
    return path;
  }

  std::string writeBytes(const std::string& name, const std::string& bytes) {
    const std::string path = (scratch_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Waits for the render thread to have what the next callback may take (a buffer, and up to two
  // more that a start drops), then makes that callback at its exact time on the stream clock, or
  // `lateFrames` after it.
  std::vector<float> nextBuffer(double lateFrames = 0.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!player_->renderedAhead(3 * kBuffer)) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the render thread never got the next buffers ready";
        break;
      }
      std::this_thread::yield();
    }
    now_ = nanosAtFrame(static_cast<double>(buffersMade_ * kBuffer) + lateFrames);
    ++buffersMade_;
    return output_->renderBuffer();
  }

  std::vector<float> buffers(int count) {
    std::vector<float> all;
    for (int i = 0; i < count; ++i) {
      const auto buffer = nextBuffer();
      all.insert(all.end(), buffer.begin(), buffer.end());
    }
    return all;
  }

  // Buffers until the song has ended, the last one included.
  std::vector<float> toTheEnd(int limit = 4000) {
    std::vector<float> all;
    for (int i = 0; i < limit && player_->playing(); ++i) {
      const auto buffer = nextBuffer();
      all.insert(all.end(), buffer.begin(), buffer.end());
    }
    EXPECT_FALSE(player_->playing()) << "the song never ended";
    return all;
  }

  // Sets the clock `framesIntoLastBuffer` frames after the start of the buffer now playing (the
  // last one handed over), then calls Play.
  void playAt(double framesIntoLastBuffer) {
    now_ = nanosAtFrame(static_cast<double>((buffersMade_ - 1) * kBuffer) + framesIntoLastBuffer);
    player_->play();
  }

  // Position (song frames) of the last frame played.
  double positionFrames() const { return player_->positionMs() * kRate / 1000.0; }

  pivot::testing::ScratchFolder scratch_{"fmodex_player"};
  std::atomic<int64_t> now_{kStartNanos};
  fmodex::ManualAudioOutput* output_ = nullptr;
  std::unique_ptr<fmodex::MusicPlayer> player_;
  uint64_t buffersMade_ = 0;
};

// A song played from its start begins at the Play call on the stream clock: the next buffer drops
// what would have played since the call, or, when that buffer's callback ran late (after the call),
// leads in with silence up to the call.
struct StartCase {
  double callIntoBuffer;   // frames into the playing buffer at the call
  double callbackLate;     // frames the next callback runs after its time
  long long expectedDrop;  // frames of the song not heard (negative: frames of silence first)
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << "call " << c.callIntoBuffer << " frames into the buffer, next callback " << c.callbackLate << " late";
}

class PlayStart : public MusicPlayerOnItsStreamClock, public testing::WithParamInterface<StartCase> {};

TEST_P(PlayStart, PlacesTheSongsStartAtTheCall) {
  const StartCase start = GetParam();
  const std::string path = writeMp3(shortClickTrack());
  const std::vector<float> song = decodeWhole(path);
  player_->load(path.c_str());
  buffers(4);  // silence before Play
  playAt(start.callIntoBuffer);
  const std::vector<float> first = nextBuffer(start.callbackLate);
  const std::size_t lead = static_cast<std::size_t>(std::max(-start.expectedDrop, 0LL));
  const std::size_t dropped = static_cast<std::size_t>(std::max(start.expectedDrop, 0LL));
  EXPECT_TRUE(allZero(slice(first, 0, lead))) << "silence leads in up to the call";
  EXPECT_EQ(slice(first, lead, kBuffer - lead), slice(song, dropped, kBuffer - lead))
      << "the buffer carries the song from frame " << dropped;
  EXPECT_NEAR(positionFrames(), static_cast<double>(dropped + kBuffer - lead - 1), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Calls, PlayStart,
                         testing::Values(StartCase{300.0, 0.0, 724}, StartCase{0.0, 0.0, 1024},
                                         StartCase{1000.0, 0.0, 24}, StartCase{1024.0, 0.0, 0},
                                         StartCase{1024.0 + 44.0, 100.0, -44}));

// At speed 1 the player hands out the decoded song frame for frame: the start dropped, the pause
// neither dropping nor repeating anything (and the position standing still), and the end on the
// song's last frame, with silence after it in that buffer.
TEST_F(MusicPlayerOnItsStreamClock, PlaysEveryFrameOnceAcrossAPauseToTheLastFrame) {
  const std::string path = writeMp3(shortClickTrack());
  const std::vector<float> song = decodeWhole(path);
  player_->load(path.c_str());
  EXPECT_EQ(player_->durationMs(), 1200u) << "the length is known when the load returns";
  buffers(2);
  playAt(512.0);
  std::vector<float> heard = buffers(10);
  player_->pause();
  const double pausedAt = positionFrames();
  EXPECT_TRUE(allZero(buffers(5))) << "sound while paused";
  EXPECT_DOUBLE_EQ(positionFrames(), pausedAt) << "the place moved while paused";
  player_->play();
  const std::vector<float> rest = toTheEnd();
  heard.insert(heard.end(), rest.begin(), rest.end());
  const std::size_t dropped = 512;
  const std::size_t songFrames = song.size() / 2;
  ASSERT_GE(heard.size() / 2, songFrames - dropped);
  EXPECT_EQ(slice(heard, 0, songFrames - dropped), slice(song, dropped, songFrames - dropped));
  EXPECT_TRUE(allZero(slice(heard, songFrames - dropped, heard.size()))) << "sound after the song's last frame";
  EXPECT_NEAR(positionFrames(), static_cast<double>(songFrames), 1e-6);
  EXPECT_FLOAT_EQ(player_->progress(), 1.0f);
}

// A song many times longer than the decoded window plays frame for frame, loops back to its start
// without a gap, and a settings change in the middle (the loop flag) picks up at the very next frame.
TEST_F(MusicPlayerOnItsStreamClock, ALongSongStreamsAndLoopsFrameForFrame) {
  fmodex::ClickTrack track;
  track.frames = 6 * kRate;  // 6 s: four times the decoded window
  track.beatFrames = 11025;
  const std::string path = writeMp3(track);
  const std::vector<float> song = decodeWhole(path);
  const std::size_t songFrames = song.size() / 2;
  player_->load(path.c_str());
  buffers(1);
  playAt(kBuffer);  // at the next callback's time: nothing is dropped
  std::vector<float> heard = buffers(100);
  player_->setLoop(true);
  const auto looped = buffers(static_cast<int>(songFrames / kBuffer) + 60);
  heard.insert(heard.end(), looped.begin(), looped.end());
  EXPECT_TRUE(player_->playing()) << "a looping song never ends";
  EXPECT_EQ(slice(heard, 0, songFrames), song) << "the first time through";
  EXPECT_EQ(slice(heard, songFrames, 40 * kBuffer), slice(song, 0, 40 * kBuffer)) << "after the loop";
}

// Tape speed: song frame p plays at output frame p / speed; the song ends after length / speed.
class PlayerTapeSpeed : public MusicPlayerOnItsStreamClock, public testing::WithParamInterface<double> {};

TEST_P(PlayerTapeSpeed, ClicksLandAtTheirFrameOverTheSpeed) {
  const double speed = GetParam();
  const fmodex::ClickTrack track = shortClickTrack();
  const std::string path = writeMp3(track);
  player_->load(path.c_str());
  player_->setTempo(speed, false);
  buffers(2);
  playAt(kBuffer);
  std::vector<float> heard = toTheEnd();
  const float threshold = fmodex::onsetThreshold(track);
  const auto expected = fmodex::findOnsets(track.render(), threshold, 1000);
  const auto played = fmodex::findOnsets(heard, threshold, static_cast<std::size_t>(1000 / speed));
  ASSERT_EQ(played.size(), expected.size());
  for (std::size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i], expected[i] / speed, 1.0) << "click " << i;
  while (heard.size() >= 2 && heard[heard.size() - 1] == 0.0f && heard[heard.size() - 2] == 0.0f) heard.resize(heard.size() - 2);
  EXPECT_NEAR(static_cast<double>(heard.size() / 2), track.frames / speed, 2.0) << "the sound ends with the song";
  EXPECT_NEAR(positionFrames(), static_cast<double>(track.frames), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlayerTapeSpeed, testing::Values(0.5, 0.8, 1.5, 2.0),
                         [](const testing::TestParamInfo<double>& param) {
                           return "Speed" + std::to_string(static_cast<int>(param.param * 100));
                         });

// A file that is no MP3 fails while LoadMusicFile runs, with the reason and the file named: no
// music is loaded (duration 0 at once), Play does nothing.
TEST_F(MusicPlayerOnItsStreamClock, AFileThatCannotBeDecodedFailsTheLoadWithItsReason) {
  std::mt19937 random(13);
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xff);
  const std::string bad[] = {(scratch_ / "missing.mp3").string(), writeBytes("empty.mp3", ""),
                             writeBytes("text.mp3", std::string(5000, 'x')), writeBytes("noise.mp3", noise)};
  for (const std::string& path : bad) {
    testing::internal::CaptureStderr();
    player_->load(path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(player_->durationMs(), 0u) << path;
    player_->play();
    EXPECT_FALSE(player_->playing()) << path;
    EXPECT_NE(said.find("LoadMusicFile failed"), std::string::npos) << said;
    EXPECT_NE(said.find(path), std::string::npos) << "the message names the file: " << said;
  }
}

// Half an MP3 loads (its header gives the whole length), plays what is there, ends where the file
// is cut and says so, naming the file and the place.
TEST_F(MusicPlayerOnItsStreamClock, ASongCutShortEndsThereWithAWarning) {
  fmodex::ClickTrack track = shortClickTrack();
  track.frames = 3 * kRate;
  std::string error;
  auto mp3 = fmodex::encodeMp3(track.render(), track.sampleRate, 160, error);
  mp3.resize(mp3.size() / 2);
  const std::string path = (scratch_ / "half.mp3").string();
  ASSERT_TRUE(fmodex::writeFile(path, mp3, error)) << error;
  testing::internal::CaptureStderr();  // the decoder runs ahead: it may reach the cut before Play
  player_->load(path.c_str());
  EXPECT_GT(player_->durationMs(), 0u) << "half a song still loads";
  buffers(1);
  playAt(kBuffer);
  const std::vector<float> heard = toTheEnd();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("warning: '" + path + "' ends early, at 0:01."), std::string::npos) << said;
  EXPECT_NEAR(positionFrames(), 1.5 * kRate, 0.1 * kRate) << "the song ends where the file does";
  EXPECT_LT(player_->durationMs(), 1600u) << "the length is what the file holds";
  EXPECT_GT(heard.size() / 2, static_cast<std::size_t>(1.4 * kRate));
}

}  // namespace
