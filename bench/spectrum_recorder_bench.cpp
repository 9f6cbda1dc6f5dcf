// The offline spectrum recorder: how many seconds of song it records per second of CPU (the goal
// is more than 100 times real time), on the test song that the build records.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "game/fx/SpectrumTemplate.h"

namespace {

std::filesystem::path TestSong() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "tools" / "spectrum_recorder" / "test_song.mp3";
}

// Reports the song seconds handled per CPU second as "x_realtime".
void ReportRealTime(benchmark::State& state, double songSeconds) {
  state.counters["x_realtime"] =
      benchmark::Counter(songSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The analysis alone: 30 windows of 2048 samples per second of song.
void BM_RecordDecodedSong(benchmark::State& state) {
  auto bytes = engine::Files::ReadAllBytes(TestSong());
  if (!bytes) return state.SkipWithError("the test song is missing");
  auto clip = engine::DecodeAudioClip(*bytes, "test_song", nullptr);
  if (!clip) return state.SkipWithError("the test song cannot be decoded");
  const auto bins = pivot::BarBins(pivot::SpectrumLayout{});
  pivot::SpectrumAnalyzer analyzer;
  for (auto _ : state) benchmark::DoNotOptimize(analyzer.RecordSong(*clip, bins));
  ReportRealTime(state, clip->lengthSeconds());
}
BENCHMARK(BM_RecordDecodedSong)->Unit(benchmark::kMillisecond);

// What the tool does per song: decode the MP3, then record it.
void BM_DecodeAndRecordSong(benchmark::State& state) {
  auto bytes = engine::Files::ReadAllBytes(TestSong());
  if (!bytes) return state.SkipWithError("the test song is missing");
  const auto bins = pivot::BarBins(pivot::SpectrumLayout{});
  pivot::SpectrumAnalyzer analyzer;
  double seconds = 0;
  for (auto _ : state) {
    auto clip = engine::DecodeAudioClip(*bytes, "test_song", nullptr);
    if (!clip) return state.SkipWithError("the test song cannot be decoded");
    seconds = clip->lengthSeconds();
    benchmark::DoNotOptimize(analyzer.RecordSong(*clip, bins));
  }
  ReportRealTime(state, seconds);
}
BENCHMARK(BM_DecodeAndRecordSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
