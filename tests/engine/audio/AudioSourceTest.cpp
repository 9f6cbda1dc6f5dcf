/*
 * Drives AudioSource components in a World whose audio service is a HeadlessAudioOutput, so time
 * moves only when a test calls Advance. A source turns Play and PlayOneShot into voices in the
 * output's mixer; the tests then read the last mix, the source's time and the number of active
 * voices. One main voice per source carries isPlaying and time, while one-shots sound beside it.
 * The final test leaves the service out and checks the warning.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessAudioOutput.h"
#include "tests/engine/audio/AudioTestData.h"

namespace engine {
namespace {

// Output and clips at 1000 Hz, so that a frame of dt seconds mixes exactly 1000 * dt samples and
// every clip frame is one output frame at pitch 1.
constexpr int kRate = 1000;

// The world takes ownership of the output, and output_ is a plain pointer kept for reaching the
// mixer and the clock, valid only while the world holds the service. It is set before any source
// is created.
class AudioSourceTest : public testing::Test {
 protected:
  AudioSourceTest() {
    auto output = std::make_unique<HeadlessAudioOutput>(kRate);
    output_ = output.get();
    world_.AddService<AudioOutput>(std::move(output));
  }

  Ref<AudioSource> MakeSource(AudioSourceSettings settings = {}) {
    return world_.CreateNode("Speaker")->AddComponent<AudioSource>(std::move(settings));
  }

  // Mixes `frames` output frames.
  void Advance(int frames) {
    const std::int64_t before = output_->samplesPlayed();
    output_->Advance(static_cast<float>(frames) / kRate);
    // Guards against a float dt that yields one sample more or less, which would shift every
    // expected value after it. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(output_->samplesPlayed() - before, frames);
  }

  // The index counts from the start of the latest Advance, not from the start of playback; the mix
  // is interleaved, so left samples sit at even places.
  float LastLeft(size_t frame) const { return output_->lastMix().at(2 * frame); }

  World world_;
  HeadlessAudioOutput* output_ = nullptr;
  AudioClipPtr ramp_ = test::MakeRampClip(100, kRate);  // 0.1 s
};

TEST_F(AudioSourceTest, PlaysUntilTheEndOfItsClip) {
  auto source = MakeSource({.clip = ramp_});
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Advance(40);
  EXPECT_FLOAT_EQ(LastLeft(0), 1 / 1024.0f);
  EXPECT_DOUBLE_EQ(source->time(), 0.04);
  // 40 + 59 = 99 of the 100 frames are played, so the source must still be playing; the next frame
  // ends it and sets its time back to 0.
  Advance(59);
  EXPECT_TRUE(source->isPlaying());
  Advance(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  Advance(10);
  EXPECT_EQ(LastLeft(0), 0.0f);
}

TEST_F(AudioSourceTest, PitchTwoPlaysTwiceAsFast) {
  auto source = MakeSource({.clip = ramp_, .pitch = 2});
  source->Play();
  Advance(25);
  // Time is measured in the clip, not in the output: 25 output frames at pitch 2 cover 50 clip
  // frames, or 0.05 s.
  EXPECT_DOUBLE_EQ(source->time(), 0.05);
  EXPECT_FLOAT_EQ(LastLeft(1), 3 / 1024.0f);
  Advance(24);
  EXPECT_TRUE(source->isPlaying());
  Advance(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeScalesTheMixAndAppliesWhilePlaying) {
  auto source = MakeSource({.clip = ramp_, .volume = 0.25f});
  source->Play();
  Advance(1);
  EXPECT_FLOAT_EQ(LastLeft(0), 0.25f / 1024);
  source->SetVolume(3);  // clamped to 1
  EXPECT_EQ(source->volume(), 1.0f);
  Advance(1);
  EXPECT_FLOAT_EQ(LastLeft(0), 2 / 1024.0f);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingFromTheStart) {
  auto source = MakeSource({.clip = ramp_, .loop = true});
  source->Play();
  // Two and a half passes of a 100-frame clip: index 100 of this mix is the first frame of the
  // second pass, and the time ends halfway through the third.
  Advance(250);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(LastLeft(100), 1 / 1024.0f);
  EXPECT_DOUBLE_EQ(source->time(), 0.05);
  // Clearing the loop affects the voice already playing, which then runs out after the 50 frames
  // left in its pass.
  source->SetLoop(false);
  Advance(50);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopPauseAndUnPause) {
  auto source = MakeSource({.clip = ramp_});
  source->Play();
  Advance(30);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  Advance(30);
  EXPECT_DOUBLE_EQ(source->time(), 0.03);
  EXPECT_EQ(LastLeft(0), 0.0f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // The pause took effect after 30 frames, so playback goes on with clip frame 30, which holds 31
  // / 1024.
  Advance(1);
  EXPECT_FLOAT_EQ(LastLeft(0), 31 / 1024.0f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  source->UnPause();  // nothing to resume after a stop
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndStartsFromASetTime) {
  auto source = MakeSource({.clip = ramp_});
  // A time set before Play picks the starting point: 0.06 s at 1000 Hz is clip frame 60, with the
  // value 61 / 1024.
  source->SetTime(0.06);
  source->Play();
  Advance(1);
  EXPECT_FLOAT_EQ(LastLeft(0), 61 / 1024.0f);
  // The second Play begins at frame 0, not at 0.06 s again, and replaces the main voice instead of
  // adding one.
  source->Play();
  Advance(1);
  EXPECT_FLOAT_EQ(LastLeft(0), 1 / 1024.0f);
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 1u);
}

TEST_F(AudioSourceTest, OneShotsPlayAlongsideAtTheirVolumeScale) {
  auto source = MakeSource({.clip = ramp_, .volume = 0.5f});
  auto blip = test::MakeClip({0.5f, 0.5f}, 1, kRate, "blip");
  source->Play();
  source->PlayOneShot(blip, 0.5f);
  source->PlayOneShot(blip, 1.0f);
  Advance(3);
  // main 0.5 * ramp, plus 0.5 * (0.5 * 0.5) and 0.5 * 0.5 from the two one-shots while they last
  EXPECT_FLOAT_EQ(LastLeft(0), 0.5f / 1024 + 0.125f + 0.25f);
  // The blip has two frames, so by the third only the main voice is left, at half of 3 / 1024.
  EXPECT_FLOAT_EQ(LastLeft(2), 0.5f * 3 / 1024);
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 1u);
}

TEST_F(AudioSourceTest, AOneShotIsNotTheMainVoiceAndStopEndsItToo) {
  auto source = MakeSource();
  source->PlayOneShot(ramp_);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 1u);
  source->Stop();
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  auto source = MakeSource({.clip = ramp_, .playOnAwake = true});
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsEverything) {
  auto disabled = MakeSource({.clip = ramp_});
  auto destroyed = MakeSource({.clip = ramp_});
  disabled->Play();
  disabled->PlayOneShot(ramp_);
  destroyed->Play();
  // Two main voices and one one-shot; disabling the first source must end two of them and leave
  // the other source's voice alone.
  ASSERT_EQ(output_->mixer().activeVoiceCount(), 3u);
  disabled->node().SetActive(false);
  EXPECT_FALSE(disabled->isPlaying());
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 1u);
  world_.Destroy(destroyed);
  // The count is checked after the frame ends, so the test does not require the voice to stop
  // within Destroy itself.
  world_.EndFrame();
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayingWhileDisabledOrWithoutAClipOnlyWarns) {
  LogCapture log;
  auto source = MakeSource();
  source->Play();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "AudioSource on 'Speaker': Play was called without a clip; set a clip first"));
  // With a clip set, being disabled is the only obstacle left, so the second warning cannot come
  // from the missing clip.
  source->SetClip(ramp_);
  source->SetEnabled(false);
  source->Play();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play while the component is disabled"));
  EXPECT_EQ(output_->mixer().activeVoiceCount(), 0u);
}

TEST(AudioSourceWithoutOutput, WarnsOnceAndStaysSilent) {
  World world;
  LogCapture log;
  auto source = world.CreateNode("Lonely")->AddComponent<AudioSource>(
      AudioSourceSettings{.clip = test::MakeRampClip(10), .playOnAwake = true});
  // Play on awake, Play and PlayOneShot each need the output, yet a single warning is expected.
  // The log capture is created before the component so that it also sees the first attempt.
  source->Play();
  source->PlayOneShot(test::MakeRampClip(10));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on 'Lonely': the world has no AudioOutput"));
}

}  // namespace
}  // namespace engine
