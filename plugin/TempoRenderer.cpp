#include "plugin/TempoRenderer.h"

#include <algorithm>
#include <cmath>

namespace fmodex {

namespace {

constexpr std::size_t kFeedFrames = 1024;

}  // namespace

TempoRenderer::TempoRenderer(int songRate, int outputRate)
    : songRate_(songRate), outputRate_(outputRate), feedBuffer_(kFeedFrames * DecodedWindow::kChannels) {
  stretcher_.setSampleRate(static_cast<unsigned>(songRate_));
  stretcher_.setChannels(DecodedWindow::kChannels);
  restart(TempoSettings{}, 0.0);
}

void TempoRenderer::configure(soundtouch::SoundTouch& stretcher, const TempoSettings& settings) const {
  const double rateRatio = static_cast<double>(songRate_) / outputRate_;
  if (settings.keepPitch) {
    stretcher.setTempo(settings.speed);
    stretcher.setRate(rateRatio);
  } else {
    stretcher.setTempo(1.0);
    stretcher.setRate(settings.speed * rateRatio);
  }
}

void TempoRenderer::prepare(const TempoSettings& settings) {
  if (delayMeasured_ && measuredSettings_.speed == settings.speed && measuredSettings_.keepPitch == settings.keepPitch) {
    return;
  }
  measuredDelay_ = measureDelay(settings);
  measuredSettings_ = settings;
  delayMeasured_ = true;
}

// Sends one impulse, well past the start-up of the stretcher, through a stretcher set up like the real
// one and sees how much later than song frame / step it comes out. Pitch-keeping stretches have no
// steady delay to measure (the overlap-add moves by up to its seek window), so none is skipped there.
std::size_t TempoRenderer::measureDelay(const TempoSettings& settings) const {
  const double step = settings.speed * songRate_ / outputRate_;
  if (settings.keepPitch || step == 1.0) return 0;
  constexpr std::size_t kProbeFrames = 16384;
  constexpr std::size_t kImpulseAt = 8192;
  soundtouch::SoundTouch probe;
  probe.setSampleRate(static_cast<unsigned>(songRate_));
  probe.setChannels(DecodedWindow::kChannels);
  configure(probe, settings);
  std::vector<float> in(kProbeFrames * DecodedWindow::kChannels, 0.0f);
  in[kImpulseAt * 2] = 1.0f;
  in[kImpulseAt * 2 + 1] = 1.0f;
  probe.putSamples(in.data(), kProbeFrames);
  probe.flush();
  std::vector<float> out(probe.numSamples() * DecodedWindow::kChannels);
  const std::size_t received = probe.receiveSamples(out.data(), probe.numSamples());
  std::size_t peak = 0;
  for (std::size_t i = 0; i < received; ++i) {
    if (std::fabs(out[i * 2]) > std::fabs(out[peak * 2])) peak = i;
  }
  double weighted = 0.0;
  double total = 0.0;
  for (std::size_t i = peak > 3 ? peak - 3 : 0; i <= std::min(received - 1, peak + 3); ++i) {
    const double energy = static_cast<double>(out[i * 2]) * out[i * 2];
    weighted += energy * static_cast<double>(i);
    total += energy;
  }
  const double delay = (total > 0.0 ? weighted / total : static_cast<double>(peak)) - kImpulseAt / step;
  // Measured on click tracks, a transient inside a continuous stream comes out about one frame
  // earlier than the lone probe impulse, so one frame less is skipped: song and output then agree to
  // within a frame at every ratio tried (0.5 to 2).
  const long long skip = std::llround(delay) - 1;
  return skip > 0 ? static_cast<std::size_t>(skip) : 0;
}

void TempoRenderer::restart(const TempoSettings& settings, double songPosition) {
  prepare(settings);
  settings_ = settings;
  step_ = settings.speed * songRate_ / outputRate_;
  bypass_ = step_ == 1.0;
  stretcher_.clear();
  configure(stretcher_, settings);
  delayToSkip_ = measuredDelay_;
  cursor_ = static_cast<std::size_t>(std::llround(std::max(songPosition, 0.0)));
  segmentStart_ = static_cast<double>(cursor_);
  producedSinceRestart_ = 0;
  stretcherFlushed_ = false;
  outputLimit_ = UINT64_MAX;
  finished_ = false;
}

std::size_t TempoRenderer::render(const DecodedWindow& song, float* out, double* positions, std::size_t maxFrames) {
  if (finished_ || maxFrames == 0) return 0;
  return bypass_ ? copyFrames(song, out, positions, maxFrames) : stretchFrames(song, out, positions, maxFrames);
}

double TempoRenderer::nextPosition(const DecodedWindow& song) const {
  if (bypass_) return static_cast<double>(cursor_);
  return wrapPosition(segmentStart_ + static_cast<double>(producedSinceRestart_) * step_, song.songLength());
}

bool TempoRenderer::atSongEnd(const DecodedWindow& song) const {
  return song.songLength() && static_cast<int64_t>(cursor_) >= *song.songLength();
}

std::size_t TempoRenderer::copyFrames(const DecodedWindow& song, float* out, double* positions, std::size_t maxFrames) {
  std::size_t produced = 0;
  while (produced < maxFrames) {
    if (atSongEnd(song)) {
      if (!settings_.loop || *song.songLength() == 0) {
        finished_ = true;
        break;
      }
      cursor_ = 0;
      continue;
    }
    const auto frame = static_cast<int64_t>(cursor_);
    if (!song.holds(frame)) break;  // the decoder has not got here yet
    const std::size_t count = std::min(maxFrames - produced, static_cast<std::size_t>(song.end() - frame));
    for (std::size_t i = 0; i < count; ++i, ++produced, ++cursor_) {
      const auto at = static_cast<int64_t>(cursor_);
      out[produced * 2] = song.left(at);
      out[produced * 2 + 1] = song.right(at);
      positions[produced] = static_cast<double>(cursor_);
    }
  }
  return produced;
}

std::size_t TempoRenderer::stretchFrames(const DecodedWindow& song, float* out, double* positions,
                                         std::size_t maxFrames) {
  while (stretcher_.numSamples() < maxFrames && !stretcherFlushed_) {
    if (!feedStretcher(song)) break;
  }
  skipDelay();
  std::size_t wanted = std::min<std::size_t>(maxFrames, stretcher_.numSamples());
  if (outputLimit_ != UINT64_MAX) {
    const uint64_t left = outputLimit_ > producedSinceRestart_ ? outputLimit_ - producedSinceRestart_ : 0;
    wanted = static_cast<std::size_t>(std::min<uint64_t>(wanted, left));
  }
  const std::size_t received = stretcher_.receiveSamples(out, static_cast<unsigned>(wanted));
  for (std::size_t i = 0; i < received; ++i) {
    positions[i] = wrapPosition(segmentStart_ + static_cast<double>(producedSinceRestart_ + i) * step_,
                                song.songLength());
  }
  producedSinceRestart_ += received;
  if (stretcherFlushed_ && (producedSinceRestart_ >= outputLimit_ || stretcher_.numSamples() == 0)) {
    finished_ = true;
  }
  return received;
}

void TempoRenderer::skipDelay() {
  if (delayToSkip_ == 0) return;
  delayToSkip_ -= stretcher_.receiveSamples(static_cast<unsigned>(delayToSkip_));
}

// Feeds the next block of song frames; at the end of the song either wraps (loop) or flushes the
// stretcher and fixes how many output frames the rest of the song is worth. Returns false when there
// is nothing to feed yet.
bool TempoRenderer::feedStretcher(const DecodedWindow& song) {
  if (atSongEnd(song)) {
    if (settings_.loop && *song.songLength() > 0) {
      cursor_ = 0;
      return true;
    }
    // SoundTouch's flush stops at input length / ratio, which counts the skipped delay; some silence
    // first pushes the song's last frames through, and the output limit below trims the silence off.
    const std::vector<float> silence(static_cast<std::size_t>((measuredDelay_ + 64) * step_ + 1) * 2, 0.0f);
    stretcher_.putSamples(silence.data(), static_cast<unsigned>(silence.size() / 2));
    stretcher_.flush();
    stretcherFlushed_ = true;
    const double remaining = std::max(0.0, static_cast<double>(*song.songLength()) - segmentStart_);
    outputLimit_ = static_cast<uint64_t>(std::llround(remaining / step_));
    return false;
  }
  const auto first = static_cast<int64_t>(cursor_);
  if (!song.holds(first)) return false;  // the decoder has not got here yet
  const std::size_t count = std::min(kFeedFrames, static_cast<std::size_t>(song.end() - first));
  for (std::size_t i = 0; i < count; ++i) {
    feedBuffer_[i * 2] = song.left(first + static_cast<int64_t>(i));
    feedBuffer_[i * 2 + 1] = song.right(first + static_cast<int64_t>(i));
  }
  stretcher_.putSamples(feedBuffer_.data(), static_cast<unsigned>(count));
  cursor_ += count;
  return true;
}

// Before the decoder has found the end of the song no position can lie past it.
double TempoRenderer::wrapPosition(double position, std::optional<int64_t> songFrames) const {
  if (!songFrames) return position;
  if (*songFrames == 0) return 0.0;
  const double length = static_cast<double>(*songFrames);
  if (settings_.loop) return std::fmod(position, length);
  return std::min(position, length);
}

}  // namespace fmodex
