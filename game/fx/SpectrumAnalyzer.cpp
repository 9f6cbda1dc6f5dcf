#include "game/fx/SpectrumAnalyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Math.h"

namespace pivot {

struct SpectrumAnalyzer::Fft {
  Fft() : config(kiss_fftr_alloc(kWindowSize, 0, nullptr, nullptr)), bins(kSpectrumSize + 1) {}
  ~Fft() { kiss_fftr_free(config); }
  Fft(const Fft&) = delete;
  Fft& operator=(const Fft&) = delete;

  kiss_fftr_cfg config;
  std::vector<kiss_fft_cpx> bins;  // kWindowSize / 2 + 1 complex values
};

namespace {

// The four-term Blackman-Harris window (side lobes below -92 dB), symmetric over the window.
std::vector<float> BlackmanHarris(int size) {
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  std::vector<float> weights(static_cast<size_t>(size));
  const double step = 2.0 * std::numbers::pi / static_cast<double>(size - 1);
  for (int n = 0; n < size; ++n) {
    const double x = step * n;
    weights[static_cast<size_t>(n)] =
        static_cast<float>(a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x));
  }
  return weights;
}

}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer()
    : m_fft(std::make_unique<Fft>()),
      m_window(BlackmanHarris(kWindowSize)),
      m_samples(kWindowSize),
      m_spectrum(kSpectrumSize) {}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

int SpectrumAnalyzer::BinForBar(float localX) {
  const float bin = localX / 18.f * 600.f + 20.f;
  if (!(bin >= 0.f)) return 0;  // also a NaN position
  if (bin >= static_cast<float>(kSpectrumSize - 1)) return kSpectrumSize - 1;
  return engine::math::RoundToEvenInt(bin);
}

double SpectrumAnalyzer::BinFrequency(int bin, int sampleRate) {
  return static_cast<double>(bin) * sampleRate / kWindowSize;
}

void SpectrumAnalyzer::FillWindow(const engine::AudioClip& clip, std::int64_t endFrame) {
  const std::int64_t first = endFrame - kWindowSize;
  const int channels = clip.channels();
  const float perChannel = 1.f / static_cast<float>(channels);
  const float* samples = clip.samples().data();
  for (int n = 0; n < kWindowSize; ++n) {
    const std::int64_t frame = first + n;
    float mono = 0;
    if (frame >= 0 && frame < clip.frameCount()) {
      const float* at = samples + frame * channels;
      for (int c = 0; c < channels; ++c) mono += at[c];
      mono *= perChannel;
    }
    m_samples[static_cast<size_t>(n)] = mono * m_window[static_cast<size_t>(n)];
  }
}

const std::vector<float>& SpectrumAnalyzer::AnalyzeEndingAt(const engine::AudioClip& clip, std::int64_t endFrame) {
  FillWindow(clip, endFrame);
  kiss_fftr(m_fft->config, m_samples.data(), m_fft->bins.data());
  constexpr float scale = 1.f / static_cast<float>(kWindowSize);
  for (int k = 0; k < kSpectrumSize; ++k) {
    const kiss_fft_cpx& bin = m_fft->bins[static_cast<size_t>(k)];
    m_spectrum[static_cast<size_t>(k)] = std::sqrt(bin.r * bin.r + bin.i * bin.i) * scale;
  }
  return m_spectrum;
}

const std::vector<float>& SpectrumAnalyzer::Analyze(const engine::AudioClip& clip, double seconds) {
  // A position that is not a number reads as the start; positions far outside the clip are
  // silence either way, so they are held to a range that cannot overflow.
  const double limit = static_cast<double>(clip.frameCount()) + kWindowSize;
  double frame = std::floor(seconds * clip.sampleRate());
  if (!(frame >= 0)) frame = 0;
  frame = std::min(frame, limit);
  return AnalyzeEndingAt(clip, static_cast<std::int64_t>(frame));
}

std::vector<float> SpectrumAnalyzer::BarFrame(std::span<const int> bins) const {
  std::vector<float> frame;
  frame.reserve(bins.size());
  for (int bin : bins) frame.push_back(m_spectrum[static_cast<size_t>(std::clamp(bin, 0, kSpectrumSize - 1))]);
  return frame;
}

int SpectrumAnalyzer::FrameCountFor(const engine::AudioClip& clip, int framesPerSecond) {
  if (framesPerSecond <= 0) return 0;
  return static_cast<int>(clip.frameCount() * framesPerSecond / clip.sampleRate());
}

SpectrumData SpectrumAnalyzer::RecordSong(const engine::AudioClip& clip, std::span<const int> bins,
                                          int framesPerSecond) {
  SpectrumData recording;
  const int frames = FrameCountFor(clip, framesPerSecond);
  // Frames are added one by one, so the list grows from its reserved 1000 by doubling, as the
  // game's list grows while recording: the saved capacity is the same either way.
  for (int n = 0; n < frames; ++n) {
    // Whole sample frames, as the game's clock counts them: no drift over a long song.
    const std::int64_t endFrame = (static_cast<std::int64_t>(n) + 1) * clip.sampleRate() / framesPerSecond;
    AnalyzeEndingAt(clip, endFrame);
    recording.data.push_back(BarFrame(bins));
  }
  return recording;
}

}  // namespace pivot
