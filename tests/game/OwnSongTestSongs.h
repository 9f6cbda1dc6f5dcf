#pragma once
// Songs made by the tests themselves for the own-level maker: clicks or drums with held chords at
// a known tempo and first beat, encoded to MP3 with LAME (mono content, 22050 Hz), so that what
// the analysis finds can be held against what was put in.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/tools/Mp3Encoder.h"

namespace gametest {

enum class Beat {
  Clicks,        // a click on every beat, a chord on each bar
  KickAndHats,   // a kick on every other beat, a softer hat on every beat, chords
  KickAndSnares, // a kick on every beat and a snare on every third half beat between
  SwungOffbeats, // a kick and a hat on every beat, a click swung late after each (at 0.62 of the beat)
  RockEighths,   // a kick on beats 1 and 3, a snare on 2 and 4, a softer hat on every half beat
  Clave,         // a 3-3-2 figure on the half beats (kick and claves on 1, 2 1/2 and 4, congas on 2 and 4):
                 // beat 3 of every bar is empty, so every other beat is the steadiest
  Noise,         // no beat at all: noise
};

struct TestSong {
  double bpm = 120;
  double firstBeat = 0.25;  // seconds of silence before the first beat
  double seconds = 30;
  Beat beat = Beat::Clicks;

  static constexpr int kRate = 22050;
  double BeatSeconds(long k) const { return firstBeat + static_cast<double>(k) * 60.0 / bpm; }
  // The half beats (odd) after the first beat that carry a snare (KickAndSnares).
  static bool SnareOn(long half) { return half % 2 == 1 && (half / 2) % 3 == 1; }
};

class SongSynth {
 public:
  explicit SongSynth(const TestSong& song)
      : song_(song), samples_(static_cast<size_t>(song.seconds * TestSong::kRate), 0.f) {}

  std::vector<float> Render() {
    if (song_.beat == Beat::Noise) {
      for (float& s : samples_) s = 0.3f * Noise();
      return samples_;
    }
    const double beat = 60.0 / song_.bpm;
    for (long k = 0; song_.BeatSeconds(k) < song_.seconds; ++k) {
      const double t = song_.BeatSeconds(k);
      switch (song_.beat) {
        case Beat::Clicks: Click(t, 0.6f); break;
        case Beat::KickAndHats:
          if (k % 2 == 0) Kick(t, 0.8f);
          Hat(t, 0.5f);
          break;
        case Beat::KickAndSnares:
          Kick(t, 0.7f);
          Hat(t, 0.3f);
          break;
        case Beat::SwungOffbeats:
          Kick(t, 0.7f);
          Hat(t, 0.4f);
          Click(t + 0.62 * beat, 0.5f);
          break;
        case Beat::RockEighths:
          if (k % 2 == 0) Kick(t, 0.8f);
          else Snare(t, 0.6f);
          Hat(t, 0.25f);
          Hat(t + beat / 2, 0.25f);
          break;
        case Beat::Clave:
          if (k % 4 == 0) {
            Kick(t, 0.7f);
            Click(t, 0.5f);
          }
          if (k % 4 == 1) {
            Hat(t, 0.5f);
            Kick(t + beat / 2, 0.7f);
            Click(t + beat / 2, 0.5f);
          }
          if (k % 4 == 3) {
            Hat(t, 0.5f);
            Click(t, 0.5f);
          }
          break;
        case Beat::Noise: break;
      }
      if (song_.beat == Beat::KickAndSnares && TestSong::SnareOn(2 * k + 1)) Hat(t + beat / 2, 0.6f);
      if (k % 4 == 0) Chord(t, 4 * beat, k / 4);
    }
    return samples_;
  }

 private:
  float Noise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
  }
  void Add(double at, size_t length, auto wave) {
    const auto start = static_cast<size_t>(std::llround(at * TestSong::kRate));
    for (size_t i = 0; i < length && start + i < samples_.size(); ++i)
      samples_[start + i] += wave(static_cast<double>(i) / TestSong::kRate);
  }
  void Click(double at, float level) {
    Add(at, 600, [&](double t) { return level * static_cast<float>(std::sin(2 * std::numbers::pi * 2000 * t) * std::exp(-t * 300)); });
  }
  void Kick(double at, float level) {
    Add(at, 3000, [&](double t) { return level * static_cast<float>(std::sin(2 * std::numbers::pi * (50 + 100 * std::exp(-t * 40)) * t) * std::exp(-t * 25)); });
  }
  void Hat(double at, float level) {
    Add(at, 900, [&](double t) { return level * Noise() * static_cast<float>(std::exp(-t * 200)); });
  }
  void Snare(double at, float level) {
    Add(at, 4000, [&](double t) {
      return level * static_cast<float>((0.6 * Noise() + 0.4 * std::sin(2 * std::numbers::pi * 190 * t)) * std::exp(-t * 30));
    });
  }
  void Chord(double at, double length, long bar) {
    static constexpr double kRoots[] = {220.0, 196.0, 174.6, 246.9};
    const double root = kRoots[bar % 4];
    Add(at, static_cast<size_t>(length * TestSong::kRate), [&](double t) {
      const double fade = std::min(1.0, t * 400) * std::exp(-t * 0.8);
      return static_cast<float>(0.05 * fade * (std::sin(2 * std::numbers::pi * root * t) + std::sin(2 * std::numbers::pi * root * 1.26 * t) + std::sin(2 * std::numbers::pi * root * 1.5 * t)));
    });
  }

  TestSong song_;
  std::vector<float> samples_;
  std::uint32_t seed_ = 12345;
};

// Writes the song as an MP3 file.
inline void WriteTestSong(const TestSong& song, const std::filesystem::path& file) {
  const std::vector<float> mono = SongSynth(song).Render();
  std::vector<float> stereo;
  stereo.reserve(mono.size() * 2);
  for (float s : mono) {
    stereo.push_back(s);
    stereo.push_back(s);
  }
  std::string error;
  const auto bytes = fmodex::encodeMp3(stereo, TestSong::kRate, 96, error);
  if (bytes.empty() || !fmodex::writeFile(file.string(), bytes, error)) throw std::runtime_error(error);
}

}  // namespace gametest
