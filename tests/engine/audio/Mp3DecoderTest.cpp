#include "engine/audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

// tests/data/audio/make_chirp_mp3.py made this file with LAME: 10000 frames of a sine sweeping
// from 200 Hz to 2000 Hz at amplitude 0.5, mono, 44100 Hz; LAME added 576 frames of delay and 944
// of padding around them.
constexpr const char* kChirpFile = "chirp_mono44100_10000frames.mp3";
constexpr std::int64_t kChirpFrames = 10000;
constexpr int kChirpRate = 44100;

test::Bytes ChirpMp3() {
  const test::Bytes bytes = test::ReadFileBytes(test::AudioDataDir() / kChirpFile);
  EXPECT_FALSE(bytes.empty()) << "missing test data " << (test::AudioDataDir() / kChirpFile)
                              << "; run tests/data/audio/make_chirp_mp3.py";
  return bytes;
}

std::vector<double> ChirpSource() {
  std::vector<double> source(static_cast<size_t>(kChirpFrames));
  const double duration = static_cast<double>(kChirpFrames) / kChirpRate;
  for (size_t i = 0; i < source.size(); ++i) {
    const double t = static_cast<double>(i) / kChirpRate;
    source[i] = 0.5 * std::sin(2 * std::numbers::pi * (200.0 * t + 1800.0 * t * t / (2 * duration)));
  }
  return source;
}

// RMS difference between the decoded clip and the source moved `lag` frames later.
double RmsErrorAtLag(const AudioClip& clip, const std::vector<double>& source, std::int64_t lag) {
  double sum = 0;
  for (std::int64_t i = 0; i < clip.frameCount(); ++i) {
    const std::int64_t from = i - lag;
    const double expected = from >= 0 && from < kChirpFrames ? source[static_cast<size_t>(from)] : 0.0;
    const double diff = clip.Sample(i, 0) - expected;
    sum += diff * diff;
  }
  return std::sqrt(sum / static_cast<double>(clip.frameCount()));
}

TEST(Mp3Decoder, GaplessDecodingReturnsExactlyTheEncodedSamplesInPlace) {
  const test::Bytes bytes = ChirpMp3();
  std::string error;
  auto clip = Mp3Decoder::Decode(bytes, "chirp", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "chirp");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), kChirpRate);
  EXPECT_EQ(clip->frameCount(), kChirpFrames);
  // In place, only the coding error of 64 kbit/s remains, and the sweep matches best at no other
  // offset: not at the encoder delay (576), the decoder delay (529) or both left in.
  const std::vector<double> source = ChirpSource();
  const double aligned = RmsErrorAtLag(*clip, source, 0);
  EXPECT_LT(aligned, 0.05);
  for (std::int64_t lag = -1200; lag <= 1200; ++lag) {
    if (lag == 0) continue;
    ASSERT_GT(RmsErrorAtLag(*clip, source, lag), aligned) << "lag " << lag;
  }
  for (std::int64_t lag : {529, 576, 576 + 529})
    EXPECT_GT(RmsErrorAtLag(*clip, source, lag), 10 * aligned) << "lag " << lag;
}

TEST(Mp3Decoder, TextIsNotAudio) {
  const std::string text = "this is a level file, not a sound";
  std::string error;
  EXPECT_FALSE(Mp3Decoder::Decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "level", &error));
  EXPECT_EQ(error,
            "audio clip 'level': no MPEG audio frames were found; the file is not an MP3 or WAV, or it is damaged");
}

TEST(Mp3Decoder, EveryTruncationDecodesWhatIsThereOrFailsCleanly) {
  const test::Bytes bytes = ChirpMp3();
  ASSERT_FALSE(bytes.empty());
  Log::SetEcho(false);
  LogCapture quiet;
  std::int64_t previousFrames = 0;
  for (size_t size = 0; size <= bytes.size(); size += 97) {
    std::string error;
    auto clip = Mp3Decoder::Decode(std::span(bytes).first(size), "cut", &error);
    if (!clip) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_LE(clip->frameCount(), kChirpFrames);
    EXPECT_GE(clip->frameCount(), previousFrames) << "a longer prefix never decodes to less";
    previousFrames = clip->frameCount();
  }
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
