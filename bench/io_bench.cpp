// Costs of the file services on the frame thread: an atomic save, a preferences save, one file
// request from Get to delivery, and a cached resource load (what game code pays per call).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/io/FileRequests.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed afterwards.
class BenchFolder {
 public:
  // mkdtemp writes the real name over the six X's in place, so it needs the string's own buffer.
  // If it fails it returns null and path_ stays empty.
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "pivot-io-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The smallest asset that can be loaded: kAssetType is the same text as the "type" in the JSON
// file that BM_CachedAssetLoad writes. A missing "value" reads as 0.
struct Tiny {
  static constexpr const char* kAssetType = "Tiny";
  int value = 0;
  static std::optional<Tiny> FromJson(const nlohmann::json& json, std::string*) {
    return Tiny{json.value("value", 0)};
  }
};

void BM_AtomicWrite(benchmark::State& state) {
  BenchFolder dir;
  std::vector<std::uint8_t> bytes(static_cast<size_t>(state.range(0)), 7);
  // The path is the same throughout, so after the first iteration a write replaces an existing
  // file.
  for (auto _ : state) benchmark::DoNotOptimize(engine::Files::WriteAllBytes(dir.path() / "save", bytes));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AtomicWrite)->Arg(256)->Arg(64 << 10);

void BM_PrefsSave(benchmark::State& state) {
  BenchFolder dir;
  engine::Prefs prefs(dir.path() / "prefs.json");
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Adding the round changes the values between saves: key0 is 1 in the first round and 2 in the
    // second, so a save never repeats the previous contents.
    for (int i = 0; i < state.range(0); ++i) prefs.SetInt("key" + std::to_string(i), i + round);
    benchmark::DoNotOptimize(prefs.Save());
  }
}
BENCHMARK(BM_PrefsSave)->Arg(10)->Arg(200);

void BM_FileRequestToDelivery(benchmark::State& state) {
  BenchFolder dir;
  std::vector<std::uint8_t> bytes(64 << 10, 1);
  (void)engine::Files::WriteAllBytes(dir.path() / "clip", bytes);
  // The 64 KiB file and its URL are made before the loop, which leaves just the request, its
  // delivery and the access to its bytes in the measured time.
  const std::string url = engine::Files::PathToFileUrl(dir.path() / "clip");
  engine::FileRequests requests;
  for (auto _ : state) {
    auto request = requests.Get(url);
    requests.DeliverCompleted();
    benchmark::DoNotOptimize(request->bytes().data());
  }
}
BENCHMARK(BM_FileRequestToDelivery);

void BM_CachedAssetLoad(benchmark::State& state) {
  BenchFolder dir;
  (void)engine::Files::WriteAllText(dir.path() / "tiny.json", R"({"type": "Tiny", "value": 3})");
  // One Resources object serves the whole loop, so the file's first read and parse is spread over
  // all the iterations. A new object per iteration would measure uncached loads instead.
  engine::Resources resources(dir.path());
  for (auto _ : state) benchmark::DoNotOptimize(resources.LoadAsset<Tiny>("tiny"));
}
BENCHMARK(BM_CachedAssetLoad);

}  // namespace

BENCHMARK_MAIN();
