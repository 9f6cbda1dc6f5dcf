/*
 * Feeds the shared mixer and counts its frames on a DSP clock, in one of two modes. With a device,
 * SDL's audio thread drives Callback and Render. Without one, the frame thread calls Advance,
 * which works out how many frames the monotonic clock owes and sends them through the same Render
 * into a scratch buffer. The two threads share dsp_, guarded by clockMutex_. The anchor fields
 * serve the silent mode alone.
 */
#include "engine/platform/sdl/SdlAudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kDefaultRate = 48000;
constexpr int kDefaultBuffer = 256;

// A value out of range is replaced by the default and not moved to the nearest limit: a rate of 0
// becomes 48000, not 8000. The upper buffer limit also keeps the later cast to Uint16 exact.
SdlAudioSettings Checked(SdlAudioSettings settings) {
  if (settings.sampleRate < 8000 || settings.sampleRate > 192000) {
    Log::Warning("SdlAudioOutput: a rate of " + std::to_string(settings.sampleRate) + " Hz cannot be used; using " +
                 std::to_string(kDefaultRate) + " Hz");
    settings.sampleRate = kDefaultRate;
  }
  if (settings.bufferFrames < 16 || settings.bufferFrames > 16384) {
    Log::Warning("SdlAudioOutput: a buffer of " + std::to_string(settings.bufferFrames) +
                 " frames cannot be used (16 to 16384); using " + std::to_string(kDefaultBuffer));
    settings.bufferFrames = kDefaultBuffer;
  }
  return settings;
}

void WarnSilent(const std::string& why) {
  Log::Warning("SdlAudioOutput: no audio device (" + why +
               "); the game runs silent and its DSP clock follows the system's monotonic clock");
}

// The name of the system's default output device, or "default" when SDL cannot tell it.
std::string DefaultDeviceName() {
  char* name = nullptr;
  SDL_AudioSpec spec{};
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0 || !name) return "default";
  // Copied before SDL_free, since SDL hands the name's memory to the caller.
  std::string text = *name ? name : "default";
  SDL_free(name);
  return text;
}

}  // namespace

std::int64_t SdlAudioOutput::SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SdlAudioOutput::SdlAudioOutput(SdlAudioSettings settings, MonotonicClock clock)
    : AudioOutput(settings.sampleRate),
      clock_(std::move(clock)),
      sampleRate_(settings.sampleRate),
      bufferFrames_(settings.bufferFrames),
      dsp_(settings.sampleRate, settings.bufferFrames) {
  anchorNanos_ = clock_();
  // Two floats per stereo frame, so 256 frames need 512.
  scratch_.resize(static_cast<size_t>(bufferFrames_) * 2);
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Silent(SdlAudioSettings settings, MonotonicClock clock) {
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(Checked(settings), std::move(clock)));
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(SdlAudioSettings settings, MonotonicClock clock) {
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(Checked(settings), std::move(clock)));
  std::string why;
  if (!output->OpenDevice(&why)) WarnSilent(why);
  // Opening a device can take a while, so the anchor is taken again; otherwise a silent output
  // would start by mixing that time.
  output->anchorNanos_ = output->clock_();
  return output;
}

bool SdlAudioOutput::OpenDevice(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = std::string("SDL audio cannot start: ") + SDL_GetError();
    return false;
  }
  // Set before the later failure exits, so that Close balances the SDL_InitSubSystem call even
  // when no device was opened.
  audioStarted_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    *why = "SDL's audio driver is 'dummy'";
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames_);
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only the rate and the buffer size may differ from the request. SDL converts the sample format
  // and channels itself, so the callback can count on stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    *why = std::string("SDL cannot open one: ") + SDL_GetError();
    return false;
  }
  deviceName_ = std::string(driver ? driver : "unknown") + ":" + DefaultDeviceName();
  sampleRate_ = have.freq;
  bufferFrames_ = have.samples;
  dsp_.SetFormat(sampleRate_, bufferFrames_);
  mixer().SetOutputRate(sampleRate_);
  scratch_.resize(static_cast<size_t>(bufferFrames_) * 2);
  Log::Info("SdlAudioOutput: " + std::string(driver ? driver : "?") + " device at " + std::to_string(sampleRate_) +
            " Hz, " + std::to_string(bufferFrames_) + " frames per buffer");
  // SDL opens a device paused, so the rate, clock and scratch buffer were all adjusted before the
  // first callback could run. Starting it any earlier would let the audio thread see them half
  // changed.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudioOutput::~SdlAudioOutput() { Close(); }

// The device goes before its subsystem, and both marks are cleared so that a second call does
// nothing.
void SdlAudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  // A stereo float frame is 8 bytes, so 2048 bytes are 256 frames.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  static_cast<SdlAudioOutput*>(self)->Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::Render(float* stereo, int frames) {
  if (frames <= 0) return;
  // The moment the device asked, not the moment the mix was done: mixing takes longer on a busy
  // machine, and the DSP clock places the buffer's start at its callback.
  const std::int64_t now = clock_();
  mixer().Mix(std::span<float>(stereo, static_cast<size_t>(frames) * 2));
  // The lock covers only the count and not the mixing, so the frame thread never waits for a whole
  // mix to read the time.
  std::lock_guard lock(clockMutex_);
  dsp_.OnCallback(frames, now);
}

std::int64_t SdlAudioOutput::samplesPlayed() const {
  std::lock_guard lock(clockMutex_);
  return dsp_.samples();
}

double SdlAudioOutput::dspTime() const {
  const std::int64_t now = clock_();
  std::lock_guard lock(clockMutex_);
  // The silent clock moves in whole frames each Advance; only a device needs interpolating.
  if (!device_) return static_cast<double>(dsp_.samples()) / sampleRate_;
  return dsp_.Read(now);
}

// In silent mode, an anchor of 48000 samples at 48 kHz read half a second later gives 1.0 + 0.5 =
// 1.5. Times before the anchor count as the anchor itself, and a paused clock stays at its last
// sample count.
double SdlAudioOutput::DspTimeAt(std::int64_t nanos) const {
  std::lock_guard lock(clockMutex_);
  if (device_) return dsp_.Read(nanos);
  // The silent clock counts whole samples from its anchor as Advance does, here unrounded.
  if (paused_) return static_cast<double>(dsp_.samples()) / sampleRate_;
  const double sinceAnchor = static_cast<double>(std::max<std::int64_t>(0, nanos - anchorNanos_)) * 1e-9;
  return static_cast<double>(anchorSamples_) / sampleRate_ + sinceAnchor;
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (!device_) {
    // Must come before paused_ is set, because Advance returns at once while paused.
    if (paused) Advance();  // count the time up to the pause
    paused_ = paused;
    // Anchoring again on both pause and resume leaves the paused stretch out of the elapsed time.
    anchorNanos_ = clock_();
    anchorSamples_ = samplesPlayed();
    return;
  }
  paused_ = paused;
  if (paused) {
    SDL_PauseAudioDevice(device_, 1);  // no callback runs after this returns
    // Taken only after the device call: SDL waits there for a running callback, and that callback
    // needs this mutex, so holding it earlier could deadlock.
    std::lock_guard lock(clockMutex_);
    dsp_.Pause(clock_());
  } else {
    {
      // The clock resumes before the device does, so the first new callback finds it running.
      std::lock_guard lock(clockMutex_);
      dsp_.Resume(clock_());
    }
    SDL_PauseAudioDevice(device_, 0);
  }
}

// The target is computed from the anchor each time and not added up frame by frame, so rounding
// errors do not build up. After 1.5 s at 48 kHz it is 48000 + 24000 = 72000 samples past the
// anchor, and only the part not yet counted is mixed.
void SdlAudioOutput::Advance() {
  if (device_ || paused_) return;
  const std::int64_t elapsed = std::max<std::int64_t>(0, clock_() - anchorNanos_);
  // Whole seconds and the rest apart, so that days of running cannot overflow.
  constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  const std::int64_t target = anchorSamples_ + (elapsed / kNanosPerSecond) * sampleRate_ +
                              (elapsed % kNanosPerSecond) * sampleRate_ / kNanosPerSecond;
  const std::int64_t frames = target - samplesPlayed();
  if (frames <= 0) return;
  MixSilently(frames);
}

// Pieces of at most bufferFrames_ fit scratch_: 800 frames with a buffer of 256 go as 256, 256,
// 256 and 32. Each piece overwrites the last, as nobody hears it.
void SdlAudioOutput::MixSilently(std::int64_t frames) {
  while (frames > 0) {
    const std::int64_t chunk = std::min<std::int64_t>(frames, bufferFrames_);
    Render(scratch_.data(), static_cast<int>(chunk));
    frames -= chunk;
  }
}

}  // namespace engine
