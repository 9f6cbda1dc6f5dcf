// The browser build's stand-in for kissfft's real-input FFT, checked against a plain DFT.
#include "engine/platform/web/shims/kiss_fftr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace {

// Evaluates the defining sum directly in double precision, so it shares no code with the transform
// under test. Only n / 2 + 1 bins are kept because the upper bins of a real signal mirror the
// lower ones as conjugates: 8 samples give 5 bins.
std::vector<std::complex<double>> PlainDft(const std::vector<float>& samples) {
  const size_t n = samples.size();
  const double pi = std::acos(-1.0);
  std::vector<std::complex<double>> bins(n / 2 + 1);
  for (size_t k = 0; k < bins.size(); ++k)
    for (size_t t = 0; t < n; ++t)
      bins[k] += static_cast<double>(samples[t]) * std::polar(1.0, -2.0 * pi * static_cast<double>(k * t) / static_cast<double>(n));
  return bins;
}

// An unknown kind matches none of the branches and gives silence, so a misspelt name would not
// fail by itself.
std::vector<float> Signal(const char* kind, int n) {
  std::vector<float> samples(static_cast<size_t>(n));
  std::uint32_t state = 12345;  // a fixed linear congruential sequence
  for (int t = 0; t < n; ++t) {
    const double phase = 2.0 * std::acos(-1.0) * t / n;
    // With n = 2 the loop ends before t reaches 3, so that case is all zeros; longer ones have a
    // magnitude of 1 in every bin.
    if (std::string_view(kind) == "impulse") samples[static_cast<size_t>(t)] = t == 3 ? 1.f : 0.f;
    if (std::string_view(kind) == "sine") samples[static_cast<size_t>(t)] = static_cast<float>(std::sin(5 * phase));
    if (std::string_view(kind) == "noise") {
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits fit a float exactly, which gives values from -0.5 up to, but not
      // including, 0.5.
      samples[static_cast<size_t>(t)] = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
  }
  return samples;
}

TEST(WebFftShim, RealTransformMatchesThePlainDft) {
  for (int n : {2, 8, 64, 2048}) {
    for (const char* kind : {"impulse", "sine", "noise"}) {
      SCOPED_TRACE(std::string(kind) + " of " + std::to_string(n));
      const std::vector<float> samples = Signal(kind, n);
      kiss_fftr_cfg config = kiss_fftr_alloc(n, 0, nullptr, nullptr);
      ASSERT_NE(config, nullptr);
      std::vector<kiss_fft_cpx> bins(static_cast<size_t>(n / 2 + 1));
      kiss_fftr(config, samples.data(), bins.data());
      kiss_fftr_free(config);
      const auto expected = PlainDft(samples);
      for (size_t k = 0; k < bins.size(); ++k) {
        // The tolerance grows with the length: about 0.0014 for 2 samples and 0.045 for 2048.
        EXPECT_NEAR(bins[k].r, expected[k].real(), 1e-3 * std::sqrt(n)) << "bin " << k;
        EXPECT_NEAR(bins[k].i, expected[k].imag(), 1e-3 * std::sqrt(n)) << "bin " << k;
      }
    }
  }
}

TEST(WebFftShim, LengthsItCannotTransformGiveNoConfig) {
  // 1000 is even, so an even length alone is not enough; the lengths transformed above are all
  // powers of two.
  for (int n : {0, 1, 3, 1000}) EXPECT_EQ(kiss_fftr_alloc(n, 0, nullptr, nullptr), nullptr) << n;
  EXPECT_EQ(kiss_fftr_alloc(8, 1, nullptr, nullptr), nullptr);  // the inverse is not there
}

}  // namespace
