// Costs of spectrum recordings in the MS-NRBF format: reading a 1000-frame, 64-bar recording (what
// the play scene pays when the spectrum bars start), and writing one (a recording-mode save).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "game/audio/SpectrumData.h"

namespace {

// A full recording of pseudo-random values in [0, 0.01), as a song's spectrum gives.
pivot::SpectrumData MakeRecording(int frames, int bars) {
  pivot::SpectrumData recording;
  std::uint32_t state = 1;
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<float> values(static_cast<std::size_t>(bars));
    for (float& value : values) {
      state = state * 1664525u + 1013904223u;
      value = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 0.01f;
    }
    recording.data.push_back(std::move(values));
  }
  return recording;
}

void BM_ReadRecording(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes =
      pivot::WriteSpectrumData(MakeRecording(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    std::optional<pivot::SpectrumData> recording = pivot::ReadSpectrumData(bytes);
    if (!recording) state.SkipWithError("the recording did not read");
    benchmark::DoNotOptimize(recording);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadRecording)->Args({1000, 64})->Args({200, 16})->Unit(benchmark::kMicrosecond);

// The generic graph reader alone, without turning the graph into frames.
void BM_ReadDocument(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = pivot::WriteSpectrumData(MakeRecording(1000, 64));
  for (auto _ : state) benchmark::DoNotOptimize(engine::NrbfReader::Read(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMicrosecond);

void BM_WriteRecording(benchmark::State& state) {
  const pivot::SpectrumData recording = MakeRecording(1000, 64);
  for (auto _ : state) benchmark::DoNotOptimize(pivot::WriteSpectrumData(recording));
}
BENCHMARK(BM_WriteRecording)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
