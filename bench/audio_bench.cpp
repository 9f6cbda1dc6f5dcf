// How long the audio module's hot paths take: mixing one device buffer with many voices (the work
// of every audio callback) and decoding clips (the work of loading a song or a sound effect).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;

std::shared_ptr<AudioClip> StereoTone(int frames, int rate) {
  std::vector<float> samples(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const auto s = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / rate));
    samples[2 * static_cast<size_t>(i)] = s;
    samples[2 * static_cast<size_t>(i) + 1] = -s;
  }
  return AudioClip::Create("tone", 2, rate, std::move(samples));
}

// One 256-frame buffer at 48 kHz with N looping voices; pitch 1.1 and a 44.1 kHz clip make every
// voice interpolate, as the game's pitched sound effects do.
void BM_MixBuffer(benchmark::State& state) {
  AudioMixer mixer(48000);
  auto clip = StereoTone(44100, 44100);
  for (int i = 0; i < state.range(0); ++i) mixer.Play(clip, {.pitch = 1.1f, .loop = true});
  std::vector<float> buffer(256 * 2);
  for (auto _ : state) {
    mixer.Mix(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * state.range(0));
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

std::vector<std::uint8_t> Wav16(int frames) {
  std::vector<std::uint8_t> file(44 + static_cast<size_t>(frames) * 4);
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::memcpy(file.data(), "RIFF", 4);
  put32(4, static_cast<std::uint32_t>(file.size() - 8));
  std::memcpy(file.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put32(20, 1 | (2 << 16));  // PCM, stereo
  put32(24, 48000);
  put32(28, 48000 * 4);
  put32(32, 4 | (16 << 16));  // 4 bytes per frame, 16 bits
  std::memcpy(file.data() + 36, "data", 4);
  put32(40, static_cast<std::uint32_t>(frames) * 4);
  return file;
}

// Ten seconds of 16-bit stereo, the size of a long sound effect.
void BM_DecodeWav(benchmark::State& state) {
  const auto file = Wav16(480000);
  for (auto _ : state) benchmark::DoNotOptimize(engine::DecodeAudioClip(file, "bench.wav", nullptr));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
