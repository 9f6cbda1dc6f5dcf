/*
 * Plays short clips through an AudioMixer and compares the mixed samples with values worked out by
 * hand. Play returns a voice id, the setters act on that id, and time passes for a voice only when
 * Mix is called, so each test moves its voices on by mixing a chosen number of frames. Output is
 * interleaved stereo at 48000 Hz. Ramp clips hold (n + 1) / 1024 at frame n, so an output sample
 * shows the clip position it was read from.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

using test::MakeClip;
using test::MakeRampClip;

// Mixes `frames` frames and returns the left channel (the right one is checked where it matters).
std::vector<float> MixLeft(AudioMixer& mixer, size_t frames) {
  std::vector<float> stereo(frames * 2, 99.0f);  // Mix must overwrite, not add to, what is there
  mixer.Mix(stereo);
  std::vector<float> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = stereo[2 * i];
  return left;
}

TEST(AudioMixer, MonoPlaysOnBothChannelsAtItsVolume) {
  AudioMixer mixer(48000);
  // Each mono sample is scaled once and written to left and right: 0.5 * 0.5 gives the pair 0.25,
  // 0.25. The values are binary fractions, so exact comparison holds.
  mixer.Play(MakeClip({0.5f, -0.25f}), {.volume = 0.5f});
  std::vector<float> out(4);
  mixer.Mix(out);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, -0.125f, -0.125f}));
}

TEST(AudioMixer, StereoKeepsItsChannelsAndVoicesAdd) {
  AudioMixer mixer(48000);
  // The mono voice adds the same 0.125 to both sides: the first frame becomes 0.5 + 0.125 = 0.625
  // and -0.5 + 0.125 = -0.375.
  mixer.Play(MakeClip({0.5f, -0.5f, 0.25f, -0.25f}, 2));
  mixer.Play(MakeClip({0.125f, 0.125f}));
  std::vector<float> out(4);
  mixer.Mix(out);
  EXPECT_EQ(out, (std::vector<float>{0.625f, -0.375f, 0.375f, -0.125f}));
}

TEST(AudioMixer, SilenceWithoutVoicesAndMasterVolumeScalesAll) {
  AudioMixer mixer(48000);
  EXPECT_EQ(MixLeft(mixer, 2), (std::vector<float>{0, 0}));
  mixer.SetMasterVolume(0.5f);
  mixer.Play(MakeClip({0.5f}));
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<float>{0.25f}));
}

// A voice moves pitch * clipRate / 48000 clip frames per output frame, so framesUntilEnd is 64
// divided by that step. Pitch 4 on a 12000 Hz clip gives a step of 1 and 64 output frames; pitch 1
// at 24000 Hz gives 0.5 and 128.
struct EndCase {
  const char* label;
  float pitch;
  int clipRate;
  size_t framesUntilEnd;  // output frames at 48000 Hz for a clip of 64 frames
};

class VoiceEnd : public testing::TestWithParam<EndCase> {};

TEST_P(VoiceEnd, AVoiceWithoutLoopEndsAfterExactlyItsLengthInOutputFrames) {
  const EndCase& c = GetParam();
  AudioMixer mixer(48000);
  const VoiceId voice = mixer.Play(MakeRampClip(64, c.clipRate), {.pitch = c.pitch});
  // Stopping one frame short pins the end from both sides: the voice must still play here and be
  // gone after the next single frame.
  MixLeft(mixer, c.framesUntilEnd - 1);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  MixLeft(mixer, 1);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_FALSE(mixer.Position(voice));
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<float>{0}));
}

INSTANTIATE_TEST_SUITE_P(PitchAndRate, VoiceEnd,
                         testing::Values(EndCase{"pitch1", 1, 48000, 64}, EndCase{"pitch2", 2, 48000, 32},
                                         EndCase{"pitchHalf", 0.5f, 48000, 128},
                                         EndCase{"clipAtHalfRate", 1, 24000, 128},
                                         EndCase{"clipAtDoubleRate", 1, 96000, 32},
                                         EndCase{"pitch4ClipAtQuarterRate", 4, 12000, 64}),
                         [](const testing::TestParamInfo<EndCase>& param) { return param.param.label; });

TEST(AudioMixer, PitchTwoReadsEveryOtherFrame) {
  AudioMixer mixer(48000);
  mixer.Play(MakeRampClip(8), {.pitch = 2});
  // A step of 2 visits clip frames 0, 2, 4 and 6, where the ramp holds 1, 3, 5 and 7.
  EXPECT_EQ(MixLeft(mixer, 4), (std::vector<float>{1 / 1024.0f, 3 / 1024.0f, 5 / 1024.0f, 7 / 1024.0f}));
}

TEST(AudioMixer, SlowerVoicesInterpolateBetweenFrames) {
  AudioMixer mixer(48000);
  // The read positions are 0, 0.5, 1 and 1.5; position 2 is the clip length, so the fifth output
  // frame is silent.
  mixer.Play(MakeClip({0.0f, 1.0f}), {.pitch = 0.5f});
  // The last frame is held (not faded to zero) for the half step past it.
  EXPECT_EQ(MixLeft(mixer, 5), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.0f, 0.0f}));
}

TEST(AudioMixer, LoopingWrapsToTheStartAndNeverEnds) {
  AudioMixer mixer(48000);
  const VoiceId voice = mixer.Play(MakeClip({0.0f, 0.25f, 0.5f}), {.loop = true});
  EXPECT_EQ(MixLeft(mixer, 7), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.0f, 0.25f, 0.5f, 0.0f}));
  EXPECT_TRUE(mixer.IsPlaying(voice));
  // Seven steps through three frames leave the position at 7 - 2 * 3 = 1, counted within the clip
  // rather than since the start.
  EXPECT_DOUBLE_EQ(*mixer.Position(voice), 1.0);
}

TEST(AudioMixer, ALoopShorterThanOneStepStillWraps) {
  AudioMixer mixer(48000);
  // Each step covers three whole clip lengths, so taking off a single length would still leave the
  // position outside the clip.
  const VoiceId voice = mixer.Play(MakeClip({0.5f}), {.pitch = 3, .loop = true});
  EXPECT_EQ(MixLeft(mixer, 3), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, PausedVoicesHoldTheirPlaceInSilence) {
  AudioMixer mixer(48000);
  const VoiceId voice = mixer.Play(MakeRampClip(10));
  // Three frames are used up here, so after the pause the next one must be clip frame 3, which
  // holds 4 / 1024.
  MixLeft(mixer, 3);
  mixer.SetPaused(voice, true);
  EXPECT_EQ(MixLeft(mixer, 2), (std::vector<float>{0, 0}));
  EXPECT_TRUE(mixer.IsActive(voice));
  EXPECT_FALSE(mixer.IsPlaying(voice));
  mixer.SetPaused(voice, false);
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<float>{4 / 1024.0f}));
}

TEST(AudioMixer, LiveChangesApplyFromTheNextFrame) {
  AudioMixer mixer(48000);
  const VoiceId voice = mixer.Play(MakeRampClip(10));
  MixLeft(mixer, 1);
  // The voice now stands at clip frame 1. Volume 2 turns its value 2 into 4, and pitch 2 then
  // skips to frame 3, whose value 4 becomes 8.
  mixer.SetVolume(voice, 2);
  mixer.SetPitch(voice, 2);
  EXPECT_EQ(MixLeft(mixer, 2), (std::vector<float>{4 / 1024.0f, 8 / 1024.0f}));
  // Moving the voice leaves its volume at 2, so frame 0 comes out as 2 / 1024.
  mixer.SetPosition(voice, 0);
  mixer.SetPitch(voice, 1);
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<float>{2 / 1024.0f}));
}

TEST(AudioMixer, AVoiceMovedToTheEndEndsWithoutReadingPastTheClip) {
  AudioMixer mixer(48000);
  const VoiceId voice = mixer.Play(MakeRampClip(4), {.startFrame = 1e9});
  EXPECT_EQ(MixLeft(mixer, 2), (std::vector<float>{0, 0}));
  EXPECT_FALSE(mixer.IsActive(voice));
}

TEST(AudioMixer, StoppingEndsOnlyThatVoiceAndUnknownIdsAreHarmless) {
  AudioMixer mixer(48000);
  const VoiceId a = mixer.Play(MakeClip({0.5f, 0.5f}));
  const VoiceId b = mixer.Play(MakeClip({0.25f, 0.25f}));
  mixer.Stop(a);
  // A repeated stop, kNoVoice and an id that was not handed out here must all leave voice b
  // untouched.
  mixer.Stop(a);
  mixer.Stop(kNoVoice);
  mixer.Stop(12345);
  EXPECT_FALSE(mixer.IsActive(a));
  EXPECT_TRUE(mixer.IsActive(b));
  EXPECT_EQ(mixer.activeVoiceCount(), 1u);
  EXPECT_EQ(MixLeft(mixer, 1), (std::vector<float>{0.25f}));
  EXPECT_EQ(mixer.Play(nullptr), kNoVoice);
}

// The frame thread starts and stops voices while an audio thread mixes; the sanitizers of the
// test build report any unguarded access. The amount of work is fixed, not timed.
TEST(AudioMixer, FrameThreadAndAudioThreadCanWorkAtOnce) {
  AudioMixer mixer(48000);
  auto clip = MakeRampClip(300);
  std::thread audioThread([&] {
    std::vector<float> buffer(256 * 2);
    for (int i = 0; i < 500; ++i) mixer.Mix(buffer);
  });
  for (int i = 0; i < 2000; ++i) {
    // Even rounds loop and every third round stops its voice at once, so the mixer sees endless,
    // finishing and stopped voices together.
    const VoiceId voice = mixer.Play(clip, {.loop = i % 2 == 0});
    mixer.SetVolume(voice, 0.5f);
    if (i % 3 == 0) mixer.Stop(voice);
    (void)mixer.Position(voice);
  }
  // Joining first ends all use of the mixer and of the thread's captured references; StopAll is
  // then needed because looping voices do not end by themselves.
  audioThread.join();
  mixer.StopAll();
  EXPECT_EQ(mixer.activeVoiceCount(), 0u);
}

}  // namespace
}  // namespace engine
