// The plug-in's playhead on its own, fed a ring the test fills by hand: a render thread that stalls
// for as long as the test says, and every frame's song position known exactly.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "plugin/FrameRing.h"
#include "plugin/Playhead.h"

namespace {

constexpr std::size_t kBuffer = 256;

// A song whose frame f holds the value f on both channels, rendered into the ring as room allows.
class HandFedRing {
 public:
  explicit HandFedRing(std::size_t capacityFrames, std::size_t songFrames = 1'000'000)
      : ring(capacityFrames), songFrames_(songFrames) {}

  // The render thread's pass: fills the ring (up to the song's end).
  void render() {
    while (ring.freeFrames() > 0 && next_ < songFrames_) {
      const auto f = static_cast<float>(next_);
      const auto position = static_cast<double>(next_);
      ring.write(std::vector<float>{f, f}.data(), &position, 1);
      ++next_;
    }
  }
  bool renderedToEnd() const { return next_ == songFrames_; }

  fmodex::FrameRing ring;

 private:
  std::size_t songFrames_;
  std::size_t next_ = 0;
};

struct Heard {
  fmodex::Playhead::Buffer taken;
  std::vector<float> left;  // the buffer's left channel (silence where nothing was taken)
};

Heard callBack(fmodex::Playhead& playhead, HandFedRing& song, std::optional<long long> startLate = std::nullopt) {
  std::vector<float> out(kBuffer * 2, -1.0f);
  double position = -1;
  Heard heard;
  heard.taken = playhead.fill(song.ring, out.data(), kBuffer, startLate, song.renderedToEnd(), position);
  const std::size_t filled = heard.taken.taken ? heard.taken.lead + heard.taken.read : 0;
  for (std::size_t i = 0; i < kBuffer; ++i) heard.left.push_back(i < filled ? out[i * 2] : 0.0f);
  return heard;
}

// The buffer played a whole buffer of the song from song frame `first` on.
void expectSongFrames(const Heard& heard, std::size_t first) {
  ASSERT_TRUE(heard.taken.taken);
  ASSERT_EQ(heard.taken.read, kBuffer);
  for (std::size_t i = 0; i < kBuffer; ++i) ASSERT_EQ(heard.left[i], static_cast<float>(first + i)) << "frame " << i;
}

// The render thread stalls for `stalledBuffers` device buffers while the ring holds `ringBuffers`:
// once the ring runs dry the buffers get silence, and when the render thread is back the song goes on
// where the stream clock has it (frame = buffers played since the start x 256), not where it stopped.
struct StallCase {
  std::size_t ringBuffers;
  std::size_t stalledBuffers;
};

void PrintTo(const StallCase& c, std::ostream* out) {
  *out << "a ring of " << c.ringBuffers << " buffers, " << c.stalledBuffers << " buffers stalled";
}

class PlayheadStall : public testing::TestWithParam<StallCase> {};

TEST_P(PlayheadStall, DropsTheFramesMissedDuringAStallOnTheStreamClock) {
  const StallCase c = GetParam();
  HandFedRing song(c.ringBuffers * kBuffer);
  fmodex::Playhead playhead;
  song.render();
  expectSongFrames(callBack(playhead, song, 0LL), 0);
  std::size_t buffersDue = 1;
  for (; buffersDue < 3; ++buffersDue) {
    song.render();
    expectSongFrames(callBack(playhead, song), buffersDue * kBuffer);
  }
  std::size_t silent = 0;
  for (std::size_t i = 0; i < c.stalledBuffers; ++i, ++buffersDue) {  // nothing rendered meanwhile
    const Heard heard = callBack(playhead, song);
    if (!heard.taken.taken) ++silent;
  }
  // The ring held all but the one buffer just taken; it carried the first of the stalled buffers.
  const std::size_t carried = c.ringBuffers - 1;
  EXPECT_EQ(silent, c.stalledBuffers > carried ? c.stalledBuffers - carried : 0u);
  // Back: the render thread fills the ring before each callback; the song is on time again at once
  // when the ring holds what was missed, or after as many refills as dropping it takes.
  Heard heard;
  for (int refill = 0; refill < 100; ++refill, ++buffersDue) {
    song.render();
    heard = callBack(playhead, song);
    if (heard.taken.taken) break;
  }
  expectSongFrames(heard, buffersDue * kBuffer);
  EXPECT_EQ(playhead.owedFrames(), 0u);
  song.render();
  expectSongFrames(callBack(playhead, song), (buffersDue + 1) * kBuffer);
}

INSTANTIATE_TEST_SUITE_P(Stalls, PlayheadStall,
                         testing::Values(StallCase{16, 3}, StallCase{16, 17}, StallCase{16, 20}, StallCase{4, 30},
                                         StallCase{16, 60}));

// The ring emptied on purpose (a load, a tempo change) is no stall: nothing is owed, the song waits
// for a whole buffer and goes on from the ring's next frame.
TEST(Playhead, WaitsWithoutDroppingAfterTheRingWasEmptied) {
  HandFedRing song(16 * kBuffer);
  fmodex::Playhead playhead;
  song.render();
  expectSongFrames(callBack(playhead, song, 0LL), 0);
  song.ring.clear();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(callBack(playhead, song).taken.taken);
  EXPECT_EQ(playhead.owedFrames(), 0u);
  song.render();
  const Heard heard = callBack(playhead, song);
  ASSERT_TRUE(heard.taken.taken);
  EXPECT_EQ(heard.left[0], static_cast<float>(16 * kBuffer)) << "the first frame rendered after the clear";
}

// A pause forgets what was owed: a resume carries on from the very frame the song stopped at.
TEST(Playhead, APauseForgetsWhatWasOwed) {
  HandFedRing song(4 * kBuffer);
  fmodex::Playhead playhead;
  song.render();
  expectSongFrames(callBack(playhead, song, 0LL), 0);
  for (int i = 0; i < 5; ++i) callBack(playhead, song);  // three from the ring, then two silent
  EXPECT_EQ(playhead.owedFrames(), 2 * kBuffer);
  playhead.stop();
  EXPECT_EQ(playhead.owedFrames(), 0u);
  song.render();
  expectSongFrames(callBack(playhead, song), 4 * kBuffer);
}

// Frames owed past the song's end end the song: the last part is dropped, nothing waits for more.
TEST(Playhead, FramesOwedPastTheEndEndTheSong) {
  HandFedRing song(4 * kBuffer, 6 * kBuffer);
  fmodex::Playhead playhead;
  song.render();
  expectSongFrames(callBack(playhead, song, 0LL), 0);
  for (int i = 0; i < 6; ++i) callBack(playhead, song);  // three from the ring, then three silent
  song.render();                                          // the rest of the song: two buffers
  ASSERT_TRUE(song.renderedToEnd());
  const Heard heard = callBack(playhead, song);
  EXPECT_TRUE(heard.taken.taken);
  EXPECT_EQ(heard.taken.read, 0u) << "the song's end was due before this buffer";
}

// The start: the frames due before the first buffer are dropped, or silence leads in.
TEST(Playhead, StartsWithTheDropOrTheLeadItIsGiven) {
  struct Case {
    long long late;
    std::size_t lead;
    float firstSongFrame;
  };
  for (const Case c : {Case{100, 0, 100.0f}, Case{-40, 40, 0.0f}, Case{0, 0, 0.0f}}) {
    HandFedRing song(16 * kBuffer);
    fmodex::Playhead playhead;
    song.render();
    const Heard heard = callBack(playhead, song, c.late);
    ASSERT_TRUE(heard.taken.taken);
    EXPECT_EQ(heard.taken.lead, c.lead);
    EXPECT_EQ(heard.left[c.lead], c.firstSongFrame) << "late " << c.late;
  }
}

}  // namespace
