#pragma once
// The browser build has no kissfft library: this header gives the three calls of its real-input
// FFT that the spectrum analysis makes (alloc, transform, free) with the same types and results,
// as an in-place iterative radix-2 transform (lengths must be powers of two; others get no config).

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

typedef float kiss_fft_scalar;
typedef struct {
  kiss_fft_scalar r;
  kiss_fft_scalar i;
} kiss_fft_cpx;

struct kiss_fftr_state {
  int size;
  std::vector<std::complex<double>> work;
};
typedef kiss_fftr_state* kiss_fftr_cfg;

inline kiss_fftr_cfg kiss_fftr_alloc(int size, int inverse, void*, std::size_t*) {
  if (inverse != 0 || size < 2 || (size & (size - 1)) != 0) return nullptr;
  return new kiss_fftr_state{size, std::vector<std::complex<double>>(static_cast<std::size_t>(size))};
}

inline void kiss_fftr_free(kiss_fftr_cfg config) { delete config; }

// Forward transform of `size` real samples into size / 2 + 1 complex bins (unscaled).
inline void kiss_fftr(kiss_fftr_cfg config, const kiss_fft_scalar* samples, kiss_fft_cpx* bins) {
  const std::size_t n = static_cast<std::size_t>(config->size);
  auto& a = config->work;
  for (std::size_t i = 0, j = 0; i < n; ++i) {  // bit-reversed order
    a[j] = std::complex<double>(samples[i], 0.0);
    for (std::size_t bit = n >> 1; bit > 0; bit >>= 1) {
      j ^= bit;
      if (j & bit) break;
    }
  }
  const double pi = std::acos(-1.0);
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> twiddle(1.0, 0.0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> even = a[start + k];
        const std::complex<double> odd = a[start + k + length / 2] * twiddle;
        a[start + k] = even + odd;
        a[start + k + length / 2] = even - odd;
        twiddle *= step;
      }
    }
  }
  for (std::size_t k = 0; k <= n / 2; ++k)
    bins[k] = kiss_fft_cpx{static_cast<float>(a[k].real()), static_cast<float>(a[k].imag())};
}
