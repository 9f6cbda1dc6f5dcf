#include "plugin/MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "plugin/Mp3Decoder.h"

namespace fmodex {

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kDefaultBuffer = 1024;
constexpr double kSlowestSpeed = 0.05;
constexpr double kFastestSpeed = 8.0;
constexpr float kLoudestVolume = 8.0f;

// The ring holds a few device buffers: enough to ride out a late render pass, small enough that it
// fills within a millisecond after a load or a tempo change.
std::size_t ringCapacityFor(int bufferFrames) {
  return std::max<std::size_t>(4096, static_cast<std::size_t>(bufferFrames) * 4);
}

}  // namespace

MusicPlayer& MusicPlayer::instance() {
  static MusicPlayer player;
  return player;
}

MusicPlayer::~MusicPlayer() { closeOutput(); }

void MusicPlayer::closeOutput() {
  if (song_) song_->stop();  // the render thread ends before the ring and the output go away
  output_.reset();
  song_.reset();
  ring_.reset();
  playing_ = false;
}

void MusicPlayer::initialize(int sampleRate, int bufferFrames) {
  if (sampleRate < 8000 || sampleRate > 192000) {
    std::fprintf(stderr, "FMODEx: Initialize got a sample rate of %d Hz; using %d Hz instead.\n", sampleRate,
                 kDefaultRate);
    sampleRate = kDefaultRate;
  }
  if (bufferFrames < 16 || bufferFrames > 16384) {
    std::fprintf(stderr, "FMODEx: Initialize got a buffer of %d frames; using %d instead.\n", bufferFrames,
                 kDefaultBuffer);
    bufferFrames = kDefaultBuffer;
  }
  if (output_ && sampleRate == sampleRate_ && bufferFrames == bufferFrames_) return;
  if (output_) {
    std::fprintf(stderr, "FMODEx: Initialize again at %d Hz / %d frames: the output reopens and the loaded "
                 "music is dropped; load it again.\n", sampleRate, bufferFrames);
    closeOutput();
  }
  sampleRate_ = sampleRate;
  bufferFrames_ = bufferFrames;
  ring_ = std::make_unique<FrameRing>(ringCapacityFor(bufferFrames));
  streamClock_ = std::make_unique<StreamClock>(sampleRate);
  output_ = openOutput_(sampleRate, bufferFrames, [this](float* out, std::size_t frames) { fillOutput(out, frames); });
}

void MusicPlayer::load(const char* path) {
  if (!output_) {
    std::fprintf(stderr, "FMODEx: LoadMusicFile before Initialize; call Initialize first. Nothing loaded.\n");
    return;
  }
  if (path == nullptr || *path == '\0') {
    std::fprintf(stderr, "FMODEx: LoadMusicFile got no path; pass the full path of an MP3 file.\n");
    return;
  }
  auto decoder = std::make_unique<Mp3Decoder>();
  std::string error;
  std::unique_ptr<SongStream> next;
  if (decoder->open(path, error)) {
    next = std::make_unique<SongStream>(path, std::move(decoder), sampleRate_, settings_, *ring_, *output_);
  } else {
    std::fprintf(stderr, "FMODEx: LoadMusicFile failed: %s. No music is loaded.\n", error.c_str());
  }
  if (song_) song_->stop();  // the old song stops writing before the ring is handed to the new one
  std::unique_ptr<SongStream> previous;
  {
    AudioOutputLock outputLock(*output_);
    ring_->clear();
    previous = std::exchange(song_, std::move(next));
    playing_ = false;
    ended_ = false;
    positionFrames_ = 0.0;
    playCalledNanos_ = 0;
  }
  if (song_) song_->start();
}

void MusicPlayer::play() {
  if (!songReady()) return;
  const bool startOver = ended_.exchange(false);
  if (startOver) {
    positionFrames_ = 0.0;
    song_->requestRestart(settings_, 0.0);
  }
  // A song played from its start begins at this call on the stream clock (see lateStartFrames); a
  // resume after Pause carries on from the very frame it stopped at.
  if (!playing_ && (startOver || positionFrames_ == 0.0)) playCalledNanos_ = clock_();
  playing_ = true;
}

void MusicPlayer::pause() { playing_ = false; }

void MusicPlayer::setVolume(float volume) {
  if (!std::isfinite(volume) || volume < 0.0f) {
    std::fprintf(stderr, "FMODEx: SetVolume(%g) ignored: the volume must be 0 or more (1 is full volume).\n",
                 static_cast<double>(volume));
    return;
  }
  volume_ = std::min(volume, kLoudestVolume);
}

void MusicPlayer::setTempo(double speed, bool keepPitch) {
  if (!std::isfinite(speed) || speed < kSlowestSpeed || speed > kFastestSpeed) {
    std::fprintf(stderr, "FMODEx: SetTempo(%g) ignored: the speed must lie between %g and %g (1 is normal).\n",
                 speed, kSlowestSpeed, kFastestSpeed);
    return;
  }
  TempoSettings next = settings_;
  next.speed = speed;
  next.keepPitch = keepPitch;
  changeSettings(next);
}

bool MusicPlayer::loop() const { return settings_.loop; }

void MusicPlayer::setLoop(bool loop) {
  TempoSettings next = settings_;
  next.loop = loop;
  changeSettings(next);
}

void MusicPlayer::changeSettings(const TempoSettings& settings) {
  if (settings == settings_) return;
  settings_ = settings;
  if (song_) song_->requestRestart(settings_, std::nullopt);
}

double MusicPlayer::positionMs() const {
  if (!songReady() || song_->songRate() == 0) return 0.0;
  return positionFrames_ * 1000.0 / song_->songRate();
}

uint32_t MusicPlayer::durationMs() const { return songReady() ? song_->durationMs() : 0; }

float MusicPlayer::progress() const {
  const uint32_t duration = durationMs();
  if (duration == 0) return 0.0f;
  return static_cast<float>(std::clamp(positionMs() / duration, 0.0, 1.0));
}

void MusicPlayer::setOutputObserver(OutputObserver observer) {
  if (!output_) {
    observer_ = std::move(observer);
    return;
  }
  AudioOutputLock outputLock(*output_);
  observer_ = std::move(observer);
}

bool MusicPlayer::renderedAhead(std::size_t frames) const {
  if (!song_) return true;
  return !song_->restartPending() && (ring_->readableFrames() >= frames || song_->renderedToEnd());
}

std::size_t MusicPlayer::songDecodedBytes() const { return song_ ? song_->decodedBytes() : 0; }

// Device thread. Plays only whole buffers: until the ring holds a full one (just after a load or a
// tempo change) the device gets silence and nothing is consumed, so the song is never cut into. A
// song played from its start is placed on the stream clock at the Play call (see lateStartFrames):
// it waits until the ring also holds the frames it drops, so that a ring still filling never leaves
// it late, and a buffer that began playing before the call (a late callback) gets silence up to it.
// A ring that runs dry while the song plays costs the frames due meanwhile, not a later song (see
// Playhead).
void MusicPlayer::fillOutput(float* out, std::size_t frames) {
  const uint64_t bufferStart = framesDelivered_;
  streamClock_->onCallback(bufferStart, clock_());
  std::size_t played = 0;
  if (playing_ && song_ && !song_->restartPending()) {
    const bool lastPart = song_->renderedToEnd();
    const int64_t calledAt = playCalledNanos_;
    std::optional<long long> startLate;
    if (calledAt != 0) startLate = lateStartFrames(calledAt, bufferStart, frames);
    double position = positionFrames_;
    const Playhead::Buffer taken = playhead_.fill(*ring_, out, frames, startLate, lastPart, position);
    if (taken.taken) {
      if (calledAt != 0) {
        int64_t heard = calledAt;
        playCalledNanos_.compare_exchange_strong(heard, 0);  // a Play made meanwhile keeps its own time
      }
      positionFrames_ = position;
      applyVolume(out + taken.lead * 2, taken.read);
      played = taken.read == 0 ? 0 : taken.lead + taken.read;
      if (taken.read < frames - taken.lead && lastPart) finishSong();
    }
  } else {
    playhead_.stop();
  }
  if (played == 0) appliedGain_ = volume_;  // silent buffers follow the volume, so a muted start stays mute
  std::fill(out + played * 2, out + frames * 2, 0.0f);
  const uint64_t first = framesDelivered_.fetch_add(frames);
  if (observer_) observer_(out, frames, first);
}

// Device thread. The song was due to start when Play was called; the device already holds the buffer
// that is playing, so the frames that would have played by the start of this buffer are to be
// dropped (a positive result), or, when this buffer's own start was before the call (its callback ran
// late), that many frames of silence come first (a negative one). Either way the song runs on the
// stream clock from the call, as the game's beat clock (read at the same call) does; without this
// every song would start up to one buffer late, by a different amount each time. At most two buffers
// are dropped: a longer wait (a Play right after a load or a tempo change, before the ring was filled)
// stays partly a late start rather than cut more of the song.
long long MusicPlayer::lateStartFrames(int64_t calledAt, uint64_t bufferStart, std::size_t frames) const {
  const std::optional<double> playingAtCall = streamClock_->frameAt(calledAt);
  if (!playingAtCall) return 0;
  const long long late = std::llround(static_cast<double>(bufferStart) - *playingAtCall);
  return std::clamp(late, -static_cast<long long>(frames), static_cast<long long>(2 * frames));
}

// Device thread. The end is published before playing_ drops, so that a Play made as soon as
// IsPlaying reads false sees the song as ended (and starts it over) and GetPosition reads the end.
void MusicPlayer::finishSong() {
  positionFrames_ = song_->songFrames();
  ended_ = true;
  playing_ = false;
}

// Ramps from the gain of the previous buffer to the current volume across this buffer, so a mute or
// unmute never clicks; the result is clipped to the float range the device accepts.
void MusicPlayer::applyVolume(float* out, std::size_t frames) {
  const float target = volume_;
  const float start = appliedGain_;
  for (std::size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
    const float gain = start + (target - start) * t;
    out[i * 2] = std::clamp(out[i * 2] * gain, -1.0f, 1.0f);
    out[i * 2 + 1] = std::clamp(out[i * 2 + 1] * gain, -1.0f, 1.0f);
  }
  appliedGain_ = target;
}

}  // namespace fmodex
