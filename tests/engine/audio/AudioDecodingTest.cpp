/*
 * Feeds WAV, MP3, AVI and empty input to DecodeAudioClip and checks the decoded sample rate or the
 * exact reason for a refusal. A refusal gives a false result, with its reason in the caller's
 * string, or in the log when that pointer is null. Name shortening and the limits of
 * AudioClip::Create are tested directly, without any decoding.
 */
#include "engine/audio/AudioDecoding.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

TEST(DecodeAudioClip, PicksTheDecoderByContentNotByName) {
  const test::Bytes wav = test::MakeWav({}, test::Pcm16({0.5f}));
  const test::Bytes mp3 = test::ReadFileBytes(test::AudioDataDir() / "chirp_mono44100_10000frames.mp3");
  std::string error;
  // Each hint carries the other format's extension, and the rates tell the results apart: MakeWav
  // writes 48000 Hz by default, while the MP3 is 44100 Hz.
  auto fromWav = DecodeAudioClip(wav, "sounds/Misnamed.mp3", &error);
  ASSERT_TRUE(fromWav) << error;
  EXPECT_EQ(fromWav->sampleRate(), 48000);
  auto fromMp3 = DecodeAudioClip(mp3, "songs/Misnamed.wav", &error);
  ASSERT_TRUE(fromMp3) << error;
  EXPECT_EQ(fromMp3->sampleRate(), 44100);
}

TEST(DecodeAudioClip, ARiffFileThatIsNotWaveGetsTheWavReason) {
  const test::Bytes avi = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
  std::string error;
  EXPECT_FALSE(DecodeAudioClip(avi, "clip.avi", &error));
  EXPECT_EQ(error, "audio clip 'clip': the file is not a RIFF WAVE file; save it as WAV (PCM) or MP3");
}

TEST(DecodeAudioClip, EmptyBytesAreAnErrorInTheLogWhenNoStringIsGiven) {
  LogCapture log;
  EXPECT_FALSE(DecodeAudioClip({}, "Hit.wav", nullptr));
  EXPECT_TRUE(log.Has(LogLevel::Error, "audio clip 'Hit': the file is empty; nothing to decode"));
}

TEST(AudioClipNameFromHint, KeepsTheFileNameWithoutFoldersOrExtension) {
  // Only the last dot starts an extension, a leading dot belongs to the name, and both slash kinds
  // end a folder.
  const std::pair<const char*, const char*> cases[] = {
      {"audio/Hit.wav", "Hit"}, {"C:\\sounds\\Beat.MP3", "Beat"}, {"plain", "plain"},
      {".hidden", ".hidden"},   {"a.b.c.mp3", "a.b.c"},           {"", ""},
  };
  for (auto [hint, name] : cases) EXPECT_EQ(AudioClipNameFromHint(hint), name) << hint;
}

TEST(AudioClip, CreateRefusesWhatCannotBePlayed) {
  const struct {
    int channels;
    int rate;
    size_t samples;
    const char* fragment;
  } cases[] = {
      {0, 48000, 0, "has 0 channels"},
      {6, 48000, 6, "has 6 channels"},
      {1, 999, 1, "sample rate of 999 Hz"},
      {2, 48000, 3, "not a whole number of stereo frames"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::Create("x", c.channels, c.rate, std::vector<float>(c.samples), &error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(AudioClip, LengthInFramesAndSeconds) {
  // Samples are counted across channels: 8000 values in stereo make 4000 frames, which last 4000 /
  // 8000 = 0.5 s.
  auto clip = AudioClip::Create("x", 2, 8000, std::vector<float>(2 * 4000));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frameCount(), 4000);
  EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 0.5);
}

}  // namespace
}  // namespace engine
