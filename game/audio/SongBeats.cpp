#include "game/audio/SongBeats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#ifndef __EMSCRIPTEN__
#include <aubio/aubio.h>
#endif

namespace pivot {
namespace {

// An onset refined onto the sound, and how strong its attack is.
struct Onset {
  double seconds = 0;
  double strength = 0;  // the attack's high-passed energy: hats and clicks count fully
  double loudness = 0;  // the whole sound's level just after the attack: kicks and snares outweigh hats
};

// The grid fitted at one tempo: beat k is at phase + k * period.
struct Grid {
  double period = 0;
  double phase = 0;
  double coverage = 0;  // the share of beats with an onset on them
  long firstBeat = 0;   // the earliest beat index with an onset on it
  long lastBeat = 0;
};

constexpr double kOnBeatSeconds = 0.025;  // an onset this near a grid beat is on it
constexpr double kRefineBlockSeconds = 0.001;
constexpr double kLoudnessSeconds = 0.03;  // how long after an attack its loudness is measured
// A beat this fast is seldom the one a player taps to: when the grid at half its tempo holds the
// loud hits and the beats between carry only soft ones (hats on every half beat of a rock beat),
// the half is the song's beat.
constexpr double kFastBeatBpm = 160;
// A beat this slow is seldom the one either: when the grid at double its tempo still holds most of
// the song's beats (a syncopated figure leaves some beats empty), the double is the song's beat.
constexpr double kSlowBeatBpm = 80;
constexpr double kDoubleCoverageShare = 0.7;
constexpr double kSoftBetweenRatio = 0.5;  // the beats between are soft below this share of the loudness

std::vector<float> MonoOf(const engine::AudioClip& clip) {
  const int channels = clip.channels();
  std::vector<float> mono(static_cast<size_t>(clip.frameCount()));
  for (std::int64_t f = 0; f < clip.frameCount(); ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += clip.Sample(f, c);
    mono[static_cast<size_t>(f)] = sum / static_cast<float>(channels);
  }
  return mono;
}

// The first difference of the song: it keeps the attacks and drops the held notes under them.
std::vector<float> HighPassed(const std::vector<float>& mono) {
  std::vector<float> out(mono.size(), 0.f);
  for (size_t i = 1; i < mono.size(); ++i) out[i] = mono[i] - mono[i - 1];
  return out;
}

// The energy of the high-passed song in blocks of a millisecond.
std::vector<double> BlockEnergy(const std::vector<float>& hp, size_t block) {
  std::vector<double> energy(hp.size() / block + 1, 0.0);
  for (size_t i = 0; i < hp.size(); ++i) energy[i / block] += static_cast<double>(hp[i]) * hp[i];
  return energy;
}

// Moves an onset reported near `seconds` onto the first sample of its attack: the block where the
// high-passed energy rises most, then the first sample there that reaches a third of the peak.
Onset Refine(double seconds, const std::vector<float>& mono, const std::vector<float>& hp,
             const std::vector<double>& energy, size_t block, int rate) {
  const long blocks = static_cast<long>(energy.size());
  const long centre = static_cast<long>(seconds * rate) / static_cast<long>(block);
  long best = std::clamp(centre, 0L, blocks - 1);
  double bestRise = -1;
  for (long b = std::max(5L, centre - 30); b <= std::min(blocks - 1, centre + 15); ++b) {
    double before = 0;
    for (long p = b - 5; p < b; ++p) before += energy[static_cast<size_t>(p)];
    const double rise = energy[static_cast<size_t>(b)] - before / 5;
    if (rise > bestRise) {
      bestRise = rise;
      best = b;
    }
  }
  const size_t from = static_cast<size_t>(std::max(0L, best - 1)) * block;
  const size_t to = std::min(hp.size(), static_cast<size_t>(best + 3) * block);
  float peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(hp[i]));
  size_t start = static_cast<size_t>(best) * block;
  for (size_t i = from; i < to; ++i) {
    if (std::fabs(hp[i]) >= peak / 3) {
      start = i;
      break;
    }
  }
  double strength = 0;
  for (long b = best; b < std::min(blocks, best + 20); ++b) strength += energy[static_cast<size_t>(b)];
  double loudness = 0;
  const size_t loudEnd = std::min(mono.size(), start + static_cast<size_t>(kLoudnessSeconds * rate));
  for (size_t i = start; i < loudEnd; ++i) loudness += static_cast<double>(mono[i]) * mono[i];
  return {static_cast<double>(start) / rate, std::sqrt(strength), std::sqrt(loudness)};
}

#ifndef __EMSCRIPTEN__
constexpr unsigned kAubioWindow = 1024;        // aubio's analysis window, in samples
constexpr double kSecondsPerOnsetAtLeast = 4;  // fewer onsets than one in this many seconds: too few

struct AubioOnsetDeleter {
  void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
};
struct AubioTempoDeleter {
  void operator()(aubio_tempo_t* t) const { del_aubio_tempo(t); }
};
struct FvecDeleter {
  void operator()(fvec_t* v) const { del_fvec(v); }
};

// aubio's onsets (seconds) and its tempo guess over the whole song, with an analysis window of
// `window` samples.
void RunAubio(const std::vector<float>& mono, int rate, uint_t window, std::vector<double>* onsets,
              double* bpmGuess) {
  const uint_t hop = window / 4;
  const auto sampleRate = static_cast<uint_t>(rate);
  std::unique_ptr<aubio_onset_t, AubioOnsetDeleter> onset(new_aubio_onset("specflux", window, hop, sampleRate));
  std::unique_ptr<aubio_tempo_t, AubioTempoDeleter> tempo(new_aubio_tempo("default", window, hop, sampleRate));
  std::unique_ptr<fvec_t, FvecDeleter> input(new_fvec(hop));
  std::unique_ptr<fvec_t, FvecDeleter> onsetOut(new_fvec(1));
  std::unique_ptr<fvec_t, FvecDeleter> tempoOut(new_fvec(2));
  aubio_onset_set_minioi_ms(onset.get(), 60);
  aubio_onset_set_silence(onset.get(), -60);
  for (size_t at = 0; at + hop <= mono.size(); at += hop) {
    for (uint_t i = 0; i < hop; ++i) input->data[i] = mono[at + i];
    aubio_onset_do(onset.get(), input.get(), onsetOut.get());
    if (onsetOut->data[0] != 0) onsets->push_back(aubio_onset_get_last_s(onset.get()));
    aubio_tempo_do(tempo.get(), input.get(), tempoOut.get());
  }
  *bpmGuess = aubio_tempo_get_bpm(tempo.get());
}
#endif

// The onset times of the song, refined and in order, at least 30 ms apart.
std::vector<Onset> FindOnsets(const std::vector<float>& mono, int rate, double* bpmGuess) {
  std::vector<double> reported;
#ifndef __EMSCRIPTEN__
  RunAubio(mono, rate, kAubioWindow, &reported, bpmGuess);
  // A long window at a low sample rate can miss well-spaced attacks over silence altogether (clicks
  // at 120 bpm in a 22.05 kHz file gave none); a song with that few onsets is tried with a window of
  // half the length, which finds them (and is kept only then: on full songs the long one is better).
  const double songSeconds = static_cast<double>(mono.size()) / rate;
  if (static_cast<double>(reported.size()) < songSeconds / kSecondsPerOnsetAtLeast) {
    std::vector<double> shorter;
    double shorterGuess = 0;
    RunAubio(mono, rate, kAubioWindow / 2, &shorter, &shorterGuess);
    if (shorter.size() > reported.size()) {
      reported = std::move(shorter);
      *bpmGuess = shorterGuess;
    }
  }
#else
  *bpmGuess = 0;
#endif
  const std::vector<float> hp = HighPassed(mono);
  const size_t block = std::max<size_t>(1, static_cast<size_t>(kRefineBlockSeconds * rate));
  const std::vector<double> energy = BlockEnergy(hp, block);
  std::vector<Onset> onsets;
  for (double seconds : reported) {
    const Onset refined = Refine(seconds, mono, hp, energy, block, rate);
    if (!onsets.empty() && refined.seconds - onsets.back().seconds < 0.03) {
      if (refined.strength > onsets.back().strength) onsets.back() = refined;
      continue;
    }
    onsets.push_back(refined);
  }
  std::sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.seconds < b.seconds; });
  return onsets;
}

// How well the onsets line up at `period`: the length of their mean phase vector (0..1), weighted
// by strength, and that phase in seconds.
double Alignment(const std::vector<Onset>& onsets, double period, double* phase) {
  std::complex<double> sum = 0;
  double weight = 0;
  for (const Onset& onset : onsets) {
    const double angle = 2 * std::numbers::pi * onset.seconds / period;
    sum += onset.strength * std::polar(1.0, angle);
    weight += onset.strength;
  }
  if (weight <= 0) return 0;
  double angle = std::arg(sum);
  if (angle < 0) angle += 2 * std::numbers::pi;
  *phase = angle / (2 * std::numbers::pi) * period;
  return std::abs(sum) / weight;
}

// Least squares of onset time against beat index over the onsets within `tolerance` of the grid.
bool FitLine(const std::vector<Onset>& onsets, double tolerance, Grid* grid) {
  double n = 0, sk = 0, st = 0, skk = 0, skt = 0;
  for (const Onset& onset : onsets) {
    const double k = std::round((onset.seconds - grid->phase) / grid->period);
    const double residual = onset.seconds - (grid->phase + k * grid->period);
    if (std::fabs(residual) > tolerance) continue;
    n += 1;
    sk += k;
    st += onset.seconds;
    skk += k * k;
    skt += k * onset.seconds;
  }
  const double denominator = n * skk - sk * sk;
  if (n < 4 || std::fabs(denominator) < 1e-9) return false;
  grid->period = (n * skt - sk * st) / denominator;
  grid->phase = (st - grid->period * sk) / n;
  return grid->period > 0;
}

void MeasureCoverage(const std::vector<Onset>& onsets, Grid* grid) {
  std::vector<long> hits;
  for (const Onset& onset : onsets) {
    const double k = std::round((onset.seconds - grid->phase) / grid->period);
    if (std::fabs(onset.seconds - (grid->phase + k * grid->period)) <= kOnBeatSeconds)
      hits.push_back(static_cast<long>(k));
  }
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  if (hits.empty()) {
    grid->coverage = 0;
    return;
  }
  grid->firstBeat = hits.front();
  grid->lastBeat = hits.back();
  grid->coverage = static_cast<double>(hits.size()) / static_cast<double>(grid->lastBeat - grid->firstBeat + 1);
}

// The phase at `period` whose beats have the most onset strength within kOnBeatSeconds of them.
// The mean phase (Alignment) lands between the beats when strong onsets sit off them at one place
// in the beat (a swung or syncopated part); the densest window does not.
double DensestPhase(const std::vector<Onset>& onsets, double period) {
  std::vector<std::pair<double, double>> phases;  // (phase in seconds, strength), sorted by phase
  phases.reserve(onsets.size());
  for (const Onset& onset : onsets) phases.emplace_back(std::fmod(onset.seconds, period), onset.strength);
  std::sort(phases.begin(), phases.end());
  const double width = std::min(2 * kOnBeatSeconds, period / 2);
  double best = -1;
  double bestPhase = 0;
  double inside = 0;
  // The window [phases[i], phases[i] + width) holds phases[i] to phases[end - 1], wrapping round
  // past the period; it always holds phases[i] itself, so `end` stays ahead of `i`.
  size_t end = 0;
  const size_t n = phases.size();
  for (size_t i = 0; i < n; ++i) {
    while (end < i + n) {
      const auto& next = phases[end % n];
      const double at = next.first + (end >= n ? period : 0);
      if (at - phases[i].first >= width) break;
      inside += next.second;
      ++end;
    }
    if (inside > best) {
      best = inside;
      bestPhase = phases[i].first + width / 2;
    }
    inside -= phases[i].second;
  }
  return std::fmod(bestPhase, period);
}

// The grid from a first period and phase, fitted to the onsets with ever tighter tolerances, and
// its coverage.
Grid FitGridFrom(const std::vector<Onset>& onsets, Grid grid) {
  for (double tolerance : {0.04, 0.025, 0.012, 0.008}) {
    Grid fitted = grid;
    if (FitLine(onsets, std::min(tolerance, grid.period / 4), &fitted)) grid = fitted;
  }
  MeasureCoverage(onsets, &grid);
  return grid;
}

// The grid near `bpm`: the best aligned period within 4 %, at its mean phase or at its densest
// phase, whichever fits more beats, fitted to the onsets.
Grid FitGridNear(const std::vector<Onset>& onsets, double bpm) {
  Grid best;
  double bestAlignment = -1;
  for (double b = bpm * 0.96; b <= bpm * 1.04; b += 0.02) {
    double phase = 0;
    const double alignment = Alignment(onsets, 60.0 / b, &phase);
    if (alignment > bestAlignment) {
      bestAlignment = alignment;
      best.period = 60.0 / b;
      best.phase = phase;
    }
  }
  Grid densest = best;
  densest.phase = DensestPhase(onsets, best.period);
  const Grid atMean = FitGridFrom(onsets, best);
  const Grid atDensest = FitGridFrom(onsets, densest);
  return atDensest.coverage > atMean.coverage ? atDensest : atMean;
}

double MedianInterval(const std::vector<Onset>& onsets) {
  std::vector<double> gaps;
  for (size_t i = 1; i < onsets.size(); ++i) gaps.push_back(onsets[i].seconds - onsets[i - 1].seconds);
  if (gaps.empty()) return 0.5;
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2];
}

bool OnGrid(double seconds, const Grid& grid) {
  const double k = std::round((seconds - grid.phase) / grid.period);
  return std::fabs(seconds - (grid.phase + k * grid.period)) <= kOnBeatSeconds;
}

// How loud the onsets on the fast grid's beats between the half grid's beats are, against those on
// the half grid's beats: the mean loudness of the one over the other (1 when either has none).
double BetweenBeatsLoudness(const std::vector<Onset>& onsets, const Grid& fast, const Grid& half) {
  double onHalf = 0, between = 0;
  int onHalfCount = 0, betweenCount = 0;
  for (const Onset& onset : onsets) {
    if (!OnGrid(onset.seconds, fast)) continue;
    if (OnGrid(onset.seconds, half)) {
      onHalf += onset.loudness;
      ++onHalfCount;
    } else {
      between += onset.loudness;
      ++betweenCount;
    }
  }
  if (onHalfCount == 0 || betweenCount == 0 || onHalf <= 0) return 1;
  return (between / betweenCount) / (onHalf / onHalfCount);
}

// A fast grid whose every other beat carries only soft hits gives way to the grid at half its
// tempo, as long as that one still holds most of the song's beats.
Grid SlowedToTheLoudBeat(const std::vector<Onset>& onsets, Grid grid) {
  while (60.0 / grid.period > kFastBeatBpm) {
    const Grid half = FitGridNear(onsets, 60.0 / grid.period / 2);
    if (half.coverage < 0.85 * grid.coverage) break;
    if (BetweenBeatsLoudness(onsets, grid, half) >= kSoftBetweenRatio) break;
    grid = half;
  }
  return grid;
}

// A slow grid gives way to the grid at double its tempo when that one covers nearly as much.
Grid SpedToTheFullBeat(const std::vector<Onset>& onsets, Grid grid) {
  while (60.0 / grid.period < kSlowBeatBpm) {
    const Grid twice = FitGridNear(onsets, 60.0 / grid.period * 2);
    if (60.0 / twice.period > kFastBeatBpm || twice.coverage < kDoubleCoverageShare * grid.coverage) break;
    grid = twice;
  }
  return grid;
}

// A tempo outside the range most songs are tapped in is moved by an octave when the song allows it.
Grid MovedToATappedTempo(const std::vector<Onset>& onsets, const Grid& grid) {
  return SpedToTheFullBeat(onsets, SlowedToTheLoudBeat(onsets, grid));
}

// Of the grids at the guess and at its half, double, triple and the ratios between, the fastest that
// nearly as many beats agree with as with the best one; a fast one with only soft hits between its
// loud beats is slowed to those, a slow one sped up to the double when that fits nearly as well.
Grid ChooseGrid(const std::vector<Onset>& onsets, double bpmGuess) {
  if (!(bpmGuess > 0)) bpmGuess = 60.0 / MedianInterval(onsets);
  std::vector<Grid> grids;
  // aubio's guess may be a third of a fast song's tempo; tempos past 320 bpm are not considered.
  constexpr double kFastestConsidered = 320;
  for (double ratio : {0.5, 2.0 / 3.0, 1.0, 1.5, 2.0, 3.0}) {
    if (bpmGuess * ratio <= kFastestConsidered) grids.push_back(FitGridNear(onsets, bpmGuess * ratio));
  }
  if (grids.empty()) grids.push_back(FitGridNear(onsets, bpmGuess));
  double bestCoverage = 0;
  for (const Grid& grid : grids) bestCoverage = std::max(bestCoverage, grid.coverage);
  std::sort(grids.begin(), grids.end(), [](const Grid& a, const Grid& b) { return a.period < b.period; });
  for (const Grid& grid : grids)
    if (grid.coverage >= 0.85 * bestCoverage) return MovedToATappedTempo(onsets, grid);
  return MovedToATappedTempo(onsets, grids.front());
}

std::vector<long> StrongHalfBeats(const std::vector<Onset>& onsets, const Grid& grid, double firstBeat) {
  std::vector<double> onBeat;
  std::vector<std::pair<long, double>> halves;
  for (const Onset& onset : onsets) {
    const double position = (onset.seconds - firstBeat) / grid.period * 2;  // in half beats
    const double half = std::round(position);
    if (half < 0 || std::fabs(position - half) * grid.period / 2 > kOnBeatSeconds) continue;
    const long index = static_cast<long>(half);
    if (index % 2 == 0) {
      onBeat.push_back(onset.strength);
    } else {
      halves.emplace_back(index, onset.strength);
    }
  }
  if (onBeat.empty()) return {};
  std::nth_element(onBeat.begin(), onBeat.begin() + static_cast<long>(onBeat.size() / 2), onBeat.end());
  const double strong = onBeat[onBeat.size() / 2] * 0.5;
  std::vector<long> strongHalves;
  for (const auto& [index, strength] : halves)
    if (strength >= strong) strongHalves.push_back(index);
  return strongHalves;
}

}  // namespace

bool SongBeats::Available() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}

std::optional<SongBeats> SongBeats::Analyse(const engine::AudioClip& clip, std::string* error) {
  if (!Available()) {
    *error = "making levels from your own songs needs the desktop game";
    return std::nullopt;
  }
  double bpmGuess = 0;
  const std::vector<Onset> onsets = FindOnsets(MonoOf(clip), clip.sampleRate(), &bpmGuess);
  if (onsets.size() < 8) {
    *error = "it has almost no beats to follow (" + std::to_string(onsets.size()) + " onsets)";
    return std::nullopt;
  }
  const Grid grid = ChooseGrid(onsets, bpmGuess);
  SongBeats beats;
  beats.durationSeconds = clip.lengthSeconds();
  beats.bpm = 60.0 / grid.period;
  beats.confidence = grid.coverage;
  beats.firstBeatSeconds = grid.phase + static_cast<double>(grid.firstBeat) * grid.period;
  beats.strongHalfBeats = StrongHalfBeats(onsets, grid, beats.firstBeatSeconds);
  for (const Onset& onset : onsets) beats.onsetSeconds.push_back(onset.seconds);
  return beats;
}

}  // namespace pivot
