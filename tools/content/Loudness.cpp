/*
 * Measures loudness and true peak through libebur128, and rewrites a sample buffer in place to
 * reach a loudness target. The normaliser works in rounds of gain, measurement and peak limiting,
 * and each gain is computed from the measurement just before it. A measurement that fails gives
 * none and ends the rounds, leaving the buffer as far as it had got.
 */
#include "tools/content/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace pivot::content {
namespace {

constexpr double kBlockSeconds = 0.4;
constexpr double kLookaheadSeconds = 0.0015;
constexpr double kReleaseSeconds = 0.06;
// The most rounds of gain and limiting; peaks still over the aim after them are met by plain
// attenuation.
constexpr int kPasses = 6;

// Decibels to an amplitude factor: 20 dB gives 10, -6 dB about 0.5.
double Gain(double db) { return std::pow(10.0, db / 20.0); }

void ApplyGain(std::vector<float>& samples, double gain) {
  for (float& s : samples) s = static_cast<float>(s * gain);
}

// Holds every frame's peak under `threshold`: the gain each frame needs, held over the look-ahead
// (so that it is down before the peak comes), averaged over it (no step in the gain) and released
// slowly after.
void LimitPeaks(std::vector<float>& samples, int channels, int sampleRate, double threshold) {
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t lookahead = std::max<size_t>(1, static_cast<size_t>(kLookaheadSeconds * sampleRate));
  // One gain per frame, taken from its loudest channel, so left and right are turned down together
  // and the stereo balance stays.
  std::vector<double> need(frames, 1.0);
  for (size_t f = 0; f < frames; ++f) {
    double peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(static_cast<double>(samples[f * channels + c])));
    if (peak > threshold) need[f] = threshold / peak;
  }
  // held[f]: the smallest need of frames f to f + lookahead - 1.
  std::vector<double> held(frames, 1.0);
  // Frame indexes, smallest need at the front. Going backwards, a frame drops the later ones that
  // need no lower gain than it does, so each index enters and leaves at most once.
  std::deque<size_t> window;
  for (size_t f = frames; f-- > 0;) {
    while (!window.empty() && need[window.back()] >= need[f]) window.pop_back();
    // Pushed before old indexes are dropped from the front, so the deque is never empty when its
    // front is read.
    window.push_back(f);
    while (window.front() >= f + lookahead) window.pop_front();
    held[f] = need[window.front()];
  }
  const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate));
  double sum = 0, envelope = 1.0;
  for (size_t f = 0; f < frames; ++f) {
    sum += held[f];
    if (f >= lookahead) sum -= held[f - lookahead];
    // Each held value averaged here covers frame f, so the average is no higher than need[f]. The
    // first frames lack a full window and take held[f] itself.
    const double average = f + 1 >= lookahead ? sum / static_cast<double>(lookahead) : std::min(1.0, held[f]);
    // A lower gain applies at once; a higher one is approached by the release fraction, never
    // passing the average.
    envelope = std::min(average, envelope + (1.0 - envelope) * release);
    for (int c = 0; c < channels; ++c) samples[f * channels + c] = static_cast<float>(samples[f * channels + c] * envelope);
  }
}

}  // namespace

std::optional<LoudnessMeasure> MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate,
                                               std::string* error) {
  if (channels != 1 && channels != 2) {
    *error = "loudness is measured on mono or stereo audio, not " + std::to_string(channels) + " channels";
    return std::nullopt;
  }
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                   EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!state) {
    *error = "libebur128 cannot measure audio at " + std::to_string(sampleRate) + " Hz";
    return std::nullopt;
  }
  // Counts the single channel twice, as when both speakers play it.
  if (channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  ebur128_add_frames_float(state.get(), samples.data(), frames);
  const size_t block = static_cast<size_t>(kBlockSeconds * sampleRate);
  // Without one full block there is nothing to integrate. At 48000 Hz a block is 19200 frames, so
  // 10000 frames get 9200 of silence, in the measurement only.
  if (frames < block) {
    const std::vector<float> silence((block - frames) * static_cast<size_t>(channels), 0.f);
    ebur128_add_frames_float(state.get(), silence.data(), block - frames);
  }
  LoudnessMeasure measure;
  double peak = 0;
  for (int c = 0; c < channels; ++c) {
    double channelPeak = 0;
    ebur128_true_peak(state.get(), static_cast<unsigned>(c), &channelPeak);
    peak = std::max(peak, channelPeak);
  }
  if (ebur128_loudness_global(state.get(), &measure.integratedLufs) != EBUR128_SUCCESS ||
      !std::isfinite(measure.integratedLufs) || peak <= 0) {
    *error = "the audio is silent: it has no loudness to measure";
    return std::nullopt;
  }
  measure.truePeakDbtp = 20.0 * std::log10(peak);
  return measure;
}

std::optional<LoudnessMeasure> NormaliseLoudness(std::vector<float>& samples, int channels, int sampleRate,
                                                 const LoudnessTarget& target, std::string* error) {
  // With the default target this is -1.0 - 0.7 = -1.7 dBTP.
  const double aim = target.truePeakCeilingDbtp - target.marginDb;
  auto measure = MeasureLoudness(samples, channels, sampleRate, error);
  // The gain to the target, then the limiter on the peaks it pushed too high, which takes a little
  // loudness away again: a few rounds meet both.
  for (int pass = 0; measure && pass < kPasses; ++pass) {
    // From -20 LUFS to a target of -16 this is +4 dB, a factor of about 1.58.
    ApplyGain(samples, Gain(target.lufs - measure->integratedLufs));
    measure = MeasureLoudness(samples, channels, sampleRate, error);
    if (!measure || measure->truePeakDbtp <= aim) return measure;
    // Sample peaks under the aim, with room for the peaks between the samples.
    LimitPeaks(samples, channels, sampleRate, Gain(aim - 0.5 - std::max(0.0, pass * 0.3)));
    measure = MeasureLoudness(samples, channels, sampleRate, error);
  }
  // The peak limit wins over the loudness here: the whole signal is turned down, so it ends below
  // the target.
  if (measure && measure->truePeakDbtp > aim) {
    ApplyGain(samples, Gain(aim - measure->truePeakDbtp));
    measure = MeasureLoudness(samples, channels, sampleRate, error);
  }
  return measure;
}

}  // namespace pivot::content
