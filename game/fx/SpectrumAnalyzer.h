#pragma once
// SpectrumAnalyzer: the spectrum that the bars' recordings are made of. The game's recording mode
// and the offline recorder both use it, so that a recording made while playing and one made from
// the song file hold the same frames.
//
// One spectrum is taken at a moment of the song from the last kWindowSize sample frames played up
// to that moment (the channels mixed to mono, silence before the start and after the end),
// weighted with a four-term Blackman-Harris window and transformed with a real FFT (KISS FFT).
// Entry k of the kSpectrumSize entries is the magnitude of bin k divided by the window length: a
// full-scale sine centred on a bin reads about 0.18 there (half the window's mean, 0.359), quiet
// music a few thousandths, the range the bars' height factor of 2000 is made for.
//
// A recording frame holds, for each bar i, entry m_freq of the bar: the bin its local x position
// maps to. Frames are taken kFramesPerSecond times per second of song, because the bars update on
// every second frame at the game's 60 frames per second and a replay shows one frame per update.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/SpectrumData.h"

namespace pivot {

class SpectrumAnalyzer {
 public:
  static constexpr int kSpectrumSize = 1024;
  static constexpr int kWindowSize = 2 * kSpectrumSize;
  static constexpr int kFramesPerSecond = 30;

  SpectrumAnalyzer();
  ~SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  // The bin shown by a bar at this local x position: x / 18 * 600 + 20, rounded to the nearest
  // integer with halves to the even neighbour, kept inside the spectrum (a bar placed far out
  // shows the first or last bin rather than reading outside the buffer).
  static int BinForBar(float localX);
  // The frequency at the centre of a bin, in Hz, for songs at this sample rate.
  static double BinFrequency(int bin, int sampleRate);

  // The spectrum of the window that ends `seconds` into the clip; also kept as spectrum().
  const std::vector<float>& Analyze(const engine::AudioClip& clip, double seconds);
  // The latest spectrum (all zeros before the first Analyze).
  const std::vector<float>& spectrum() const { return m_spectrum; }
  // One recording frame from the latest spectrum: entry bins[i] for bar i.
  std::vector<float> BarFrame(std::span<const int> bins) const;

  // How many frames a recording of the clip holds: one per 1 / framesPerSecond seconds of song,
  // the first at 1 / framesPerSecond, the last at or before the end.
  static int FrameCountFor(const engine::AudioClip& clip, int framesPerSecond = kFramesPerSecond);
  // The whole clip as a recording, without playing it: frame n is taken at (n + 1) / fps seconds,
  // as the game's recording mode takes it at each update step while the song plays.
  SpectrumData RecordSong(const engine::AudioClip& clip, std::span<const int> bins,
                          int framesPerSecond = kFramesPerSecond);

 private:
  // The spectrum of the kWindowSize sample frames before frame `endFrame` of the clip.
  const std::vector<float>& AnalyzeEndingAt(const engine::AudioClip& clip, std::int64_t endFrame);
  void FillWindow(const engine::AudioClip& clip, std::int64_t endFrame);

  struct Fft;  // the KISS FFT state and its output, kept out of this header
  std::unique_ptr<Fft> m_fft;
  std::vector<float> m_window;    // the Blackman-Harris weights
  std::vector<float> m_samples;   // the windowed samples of the latest spectrum
  std::vector<float> m_spectrum;  // kSpectrumSize magnitudes
};

}  // namespace pivot
