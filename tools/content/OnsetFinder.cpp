/*
 * Turns interleaved stereo into the energy of its first difference per short hop, and compares
 * each hop with the mean of the hops before it. One function returns the times where that energy
 * jumps, another grades the rise around times the caller gives, and the last looks up the nearest
 * time in a sorted list such as the first returns.
 */
#include "tools/content/OnsetFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pivot::content {

namespace {

// Rounded to whole frames: 0.0005 s is 24 frames at 48000 Hz and 22 at 44100 Hz. At least 1,
// because the hop is a divisor.
size_t HopFrames(int sampleRate, const OnsetOptions& options) {
  return std::max<size_t>(1, static_cast<size_t>(std::lround(options.hopSeconds * sampleRate)));
}

// The energy of the mono signal's first difference, hop by hop.
std::vector<double> DifferenceEnergy(const std::vector<float>& interleaved, size_t hop) {
  // Frames after the last whole hop are left out.
  const size_t hops = interleaved.size() / 2 / hop;
  std::vector<double> energy(hops, 0.0);
  float previous = 0;
  for (size_t f = 0; f < hops * hop; ++f) {
    const float mono = 0.5f * (interleaved[2 * f] + interleaved[2 * f + 1]);
    const double d = mono - previous;
    previous = mono;
    energy[f / hop] += d * d;
  }
  return energy;
}

}  // namespace

std::vector<double> OnsetStrengths(const std::vector<float>& interleaved, int sampleRate,
                                   const std::vector<double>& times, double window, const OnsetOptions& options) {
  const size_t hop = HopFrames(sampleRate, options);
  const std::vector<double> energy = DifferenceEnergy(interleaved, hop);
  const long hops = static_cast<long>(energy.size());
  const long background = std::max<long>(1, static_cast<long>(options.backgroundSeconds / options.hopSeconds));
  // rise[k]: how far the energy at hop k stands above the mean of the hops before it.
  std::vector<double> rise(energy.size(), 0.0);
  double running = 0;
  for (long k = 0; k < hops; ++k) {
    const double now = k + 1 < hops ? 0.5 * (energy[k] + energy[k + 1]) : energy[k];
    // Divides by the full background length even near the start, so the time before the audio
    // counts as silence.
    rise[k] = std::max(0.0, now - running / static_cast<double>(background));
    running += energy[k];
    if (k >= background) running -= energy[k - background];
  }
  std::vector<double> strengths;
  // The hop's real length after rounding, which can differ a little from options.hopSeconds.
  const double hopSeconds = static_cast<double>(hop) / sampleRate;
  for (double t : times) {
    const long from = std::max(0L, static_cast<long>(std::floor((t - window) / hopSeconds)));
    // Both ends are clamped to the audio; a time well past its end, or empty audio, leaves no hops
    // and a strength of 0.
    const long to = std::min(hops - 1, static_cast<long>(std::ceil((t + window) / hopSeconds)));
    double strength = 0;
    for (long k = from; k <= to; ++k) strength = std::max(strength, rise[k]);
    strengths.push_back(std::sqrt(strength));
  }
  return strengths;
}

std::vector<double> FindOnsets(const std::vector<float>& interleaved, int sampleRate, const OnsetOptions& options) {
  const size_t hop = HopFrames(sampleRate, options);
  const std::vector<double> energy = DifferenceEnergy(interleaved, hop);
  const size_t hops = energy.size();
  const size_t background = std::max<size_t>(1, static_cast<size_t>(options.backgroundSeconds / options.hopSeconds));
  const size_t refractory = static_cast<size_t>(options.refractorySeconds / options.hopSeconds);
  // A floor well under any note, so that the dither of near silence is not taken for onsets.
  const double floor = 1e-7 * static_cast<double>(hop);
  std::vector<double> onsets;
  double running = 0;  // sum of the `background` hops before the current one
  size_t last = 0;
  bool any = false;
  for (size_t k = 0; k < hops; ++k) {
    const double level = running / static_cast<double>(background);
    const double now = k + 1 < hops ? 0.5 * (energy[k] + energy[k + 1]) : energy[k];
    // With a level of 0.01 and a ratio of 3, the energy must pass 0.03 plus the floor. Until a
    // first onset exists, `last` means nothing, so the refractory test is skipped.
    if (now > options.jumpRatio * level + floor && (!any || k - last > refractory)) {
      // The onset is the start of its hop: hop 100 of 24 frames at 48000 Hz is 0.05 s.
      onsets.push_back(static_cast<double>(k * hop) / sampleRate);
      last = k;
      any = true;
    }
    running += energy[k];
    if (k >= background) running -= energy[k - background];
  }
  return onsets;
}

double DistanceToNearestOnset(const std::vector<double>& onsets, double seconds) {
  // Only the neighbours on either side can be nearest: for onsets 1.0 and 2.0, 1.3 gives the
  // smaller of 0.7 and 0.3.
  auto after = std::lower_bound(onsets.begin(), onsets.end(), seconds);
  double best = std::numeric_limits<double>::infinity();
  if (after != onsets.end()) best = *after - seconds;
  if (after != onsets.begin()) best = std::min(best, seconds - *(after - 1));
  return best;
}

}  // namespace pivot::content
