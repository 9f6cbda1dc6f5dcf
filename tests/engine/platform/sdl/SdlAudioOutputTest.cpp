/*
 * Checks how the audio output counts time, mixes voices and pauses, mostly without a sound device.
 * In the silent tests a hand-moved clock supplies the time: the test moves it, calls Advance on
 * the output, and reads the samples and DSP time that result. The callback tests instead call
 * Render directly, as a device would, and look at the buffer and the count. The last test opens
 * SDL's disk driver, chosen through environment variables that must be set before the output is
 * opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// Clock values are in nanoseconds, so one millisecond is a million of them.
constexpr std::int64_t kMillisecond = 1'000'000;

// A clock the test moves by hand.
struct ManualClock {
  // The clock starts at 1 s and not at zero, so an output that took the raw reading as its own
  // time would be a second ahead in every check.
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(1'000 * kMillisecond);
  SdlAudioOutput::MonotonicClock Function() const {
    // The lambda holds its own reference to the counter, so the output sees each later Advance and
    // the counter lives as long as either side needs it.
    auto shared = now;
    return [shared] { return *shared; };
  }
  void Advance(std::int64_t nanoseconds) const { *now += nanoseconds; }
};

// Every sample is 0.5, so the mixed output has one expected value wherever it is read. One sample
// per frame makes the clip mono.
AudioClipPtr Ramp(int frames, int rate = 48000) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = 0.5f;
  return AudioClip::Create("ramp", 1, rate, std::move(samples));
}

TEST(SdlAudioOutputSilent, TheDummyDriverGivesOneWarningAndAClockDrivenByTheMonotonicClock) {
  // Open picks its driver from the environment, so this comes first. The setting outlives the
  // test, as it belongs to the process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ManualClock clock;
  LogCapture log;
  auto output = SdlAudioOutput::Open({}, clock.Function());
  EXPECT_FALSE(output->hasDevice());
  ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "dummy"));

  clock.Advance(250 * kMillisecond);
  output->Advance();
  // 0.25 s at 48000 samples a second is 12,000 samples.
  EXPECT_EQ(output->samplesPlayed(), 12'000);
  EXPECT_DOUBLE_EQ(output->dspTime(), 0.25);
}

// Without a device the settings kept per device go under one name of their own.
TEST(SdlAudioOutputSilent, NamesItsDeviceSilent) {
  ManualClock clock;
  auto output = SdlAudioOutput::Silent({}, clock.Function());
  EXPECT_EQ(output->deviceName(), "silent");
}

TEST(SdlAudioOutputSilent, PausingStopsTheClockAndVoicesStillEndOnTime) {
  ManualClock clock;
  auto output = SdlAudioOutput::Silent({}, clock.Function());
  const VoiceId voice = output->mixer().Play(Ramp(4800));  // 0.1 s
  clock.Advance(50 * kMillisecond);
  output->Advance();
  EXPECT_TRUE(output->mixer().IsActive(voice));
  output->SetPaused(true);
  clock.Advance(10'000 * kMillisecond);
  output->Advance();
  EXPECT_EQ(output->samplesPlayed(), 2400) << "ten paused seconds add nothing";
  output->SetPaused(false);
  // 50 ms and 60 ms make 110 ms of running time, past the clip's 100 ms, so the voice has ended.
  // The second stretch adds 60 x 48 = 2880 samples.
  clock.Advance(60 * kMillisecond);
  output->Advance();
  EXPECT_EQ(output->samplesPlayed(), 2400 + 2880);
  EXPECT_FALSE(output->mixer().IsActive(voice));
}

// A press read between frames is stamped with the DSP time of its moment, not with the whole
// samples the silent clock counted at the last frame; a paused clock stamps where it stands.
TEST(SdlAudioOutputSilent, MapsAMomentBetweenFramesToItsDspTimeUnrounded) {
  ManualClock clock;
  auto output = SdlAudioOutput::Silent({}, clock.Function());
  clock.Advance(50 * kMillisecond);
  output->Advance();
  // 7.0003 ms is 336.0144 samples. Rounded to 336 the time would be off by 0.3 microseconds, far
  // more than the 1e-12 s allowed below.
  clock.Advance(7 * kMillisecond + 300);  // 7.0003 ms after the frame, before the next one
  EXPECT_DOUBLE_EQ(output->dspTime(), 0.050);
  EXPECT_NEAR(output->DspTimeNow(), 0.0570003, 1e-12);
  output->SetPaused(true);
  clock.Advance(1000 * kMillisecond);
  EXPECT_NEAR(output->DspTimeNow(), output->dspTime(), 1e-12);
}

TEST(SdlAudioOutputCallback, CountsExactlyTheFramesHandedToTheDevice) {
  ManualClock clock;
  auto output = SdlAudioOutput::Silent({48000, 256}, clock.Function());
  std::vector<float> buffer(256 * 2);
  std::int64_t expected = 0;
  // The short requests of 17 and 1 show that the count follows the frames asked for and not the
  // buffer length of 256.
  for (int frames : {256, 256, 17, 256, 1}) {
    output->Render(buffer.data(), frames);
    expected += frames;
    EXPECT_EQ(output->samplesPlayed(), expected);
  }
}

TEST(SdlAudioOutputCallback, MixesTheVoicesIntoTheDeviceBuffer) {
  auto output = SdlAudioOutput::Silent();
  output->mixer().Play(Ramp(1000));
  // Filled with -1 so that a sample Render leaves unwritten cannot pass for mixed sound. 64 stereo
  // frames are 128 samples, so index 127 is the last one on the right.
  std::vector<float> buffer(64 * 2, -1.f);
  output->Render(buffer.data(), 64);
  EXPECT_FLOAT_EQ(buffer[0], 0.5f);
  EXPECT_FLOAT_EQ(buffer[127], 0.5f);
}

TEST(SdlAudioOutputCallback, PitchChangesHowManyDeviceFramesAClipLasts) {
  for (float pitch : {0.5f, 1.0f, 2.0f}) {
    auto output = SdlAudioOutput::Silent();
    VoiceParams params;
    params.pitch = pitch;
    const VoiceId voice = output->mixer().Play(Ramp(4800), params);
    // Pitch 0.5 makes the 4800 frames last 9600, and pitch 2 makes them last 2400.
    const int lasts = static_cast<int>(4800 / pitch);
    std::vector<float> buffer(static_cast<size_t>(lasts) * 2);
    // Stops 16 frames short of the computed end; the next 32 frames run 16 past it. The voice must
    // therefore end within 16 frames of the computed length.
    output->Render(buffer.data(), lasts - 16);
    EXPECT_TRUE(output->mixer().IsActive(voice)) << "pitch " << pitch;
    output->Render(buffer.data(), 32);
    EXPECT_FALSE(output->mixer().IsActive(voice)) << "pitch " << pitch;
  }
}

// The device clock is only reachable with a device; the disk driver is a real SDL device that
// writes to a file instead of a sound card.
class SdlAudioOutputDisk : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder_ / "out.raw").string().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
  void TearDown() override {
    // Closes the output while its folder still exists and before the driver setting changes back
    // for later tests.
    output_.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Declared before the output, so it is destroyed after it.
  pivot::testing::ScratchFolder folder_{"pivot_sdl_audio_disk"};
  std::unique_ptr<SdlAudioOutput> output_;
};

TEST_F(SdlAudioOutputDisk, OpensAt48kHzWithTheAskedBufferAndPausingFreezesTheClock) {
  output_ = SdlAudioOutput::Open({48000, 256});
  if (!output_->hasDevice()) GTEST_SKIP() << "SDL's disk audio driver is not available here";
  EXPECT_EQ(output_->sampleRate(), 48000);
  EXPECT_EQ(output_->bufferLength(), 256);
  // 256 / 48000 s is 5.333 ms.
  EXPECT_NEAR(output_->bufferSeconds() * 1000, 5.333, 0.001);
  output_->SetPaused(true);
  const std::int64_t samples = output_->samplesPlayed();
  const double dsp = output_->dspTime();
  // The device may have taken any number of buffers before the pause, so the test checks for a
  // multiple of 256 and not for a fixed count.
  EXPECT_EQ(samples % 256, 0) << "whole device buffers only";
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(output_->dspTime(), dsp);
  EXPECT_EQ(output_->samplesPlayed(), samples);
}

}  // namespace
