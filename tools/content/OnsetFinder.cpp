#include "tools/content/OnsetFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pivot::content {

std::vector<double> FindOnsets(const std::vector<float>& interleaved, int sampleRate, const OnsetOptions& options) {
  const size_t frames = interleaved.size() / 2;
  const size_t hop = std::max<size_t>(1, static_cast<size_t>(std::lround(options.hopSeconds * sampleRate)));
  const size_t hops = frames / hop;
  std::vector<double> energy(hops, 0.0);
  float previous = 0;
  for (size_t f = 0; f < hops * hop; ++f) {
    const float mono = 0.5f * (interleaved[2 * f] + interleaved[2 * f + 1]);
    const double d = mono - previous;
    previous = mono;
    energy[f / hop] += d * d;
  }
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
    if (now > options.jumpRatio * level + floor && (!any || k - last > refractory)) {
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
  auto after = std::lower_bound(onsets.begin(), onsets.end(), seconds);
  double best = std::numeric_limits<double>::infinity();
  if (after != onsets.end()) best = *after - seconds;
  if (after != onsets.begin()) best = std::min(best, seconds - *(after - 1));
  return best;
}

}  // namespace pivot::content
