// Level building and level data loading.
//   MakeLevel/10000      a 10,000-letter string built into tiles (items = tiles)
//   PlanLevel/10000      the pure layout pass alone on the same string
//   LoadAllLevelAssets   the 17 levels and their songs read from a folder by a fresh loader

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics2D.h"
#include "game/level/DataLoader.h"
#include "game/play/FloorTemplate.h"
#include "game/play/LevelLoader.h"
#include "game/level/LevelPlan.h"
#include "game/base/GameWorld.h"

namespace {

using namespace pivot;

// A winding path with every kind of modifier, repeated up to `letters` tile letters.
std::string LongLevelString(int letters) {
  // One pass is 27 characters with 17 tile letters. For 400 letters the loop makes 23 whole passes
  // (391 letters) and stops at the ninth letter of the next, giving 23 * 27 + 13 = 634 characters.
  const std::string pattern = "RRSURRX>ULLOD<DRPRH3R9RR*UU";
  std::string s;
  int made = 0;
  // The count is tested before a character is added, so the string ends on a tile letter, without
  // the modifiers that follow it in the pattern. Zero letters give an empty string.
  for (size_t i = 0; made < letters; i = (i + 1) % pattern.size()) {
    char c = pattern[i];
    bool letter = c == 'R' || c == 'U' || c == 'L' || c == 'D';
    // The character after an H is its argument and not a tile, even if it is a direction letter.
    // Testing i > 0 first keeps the unsigned i - 1 from wrapping at the start of the pattern.
    bool argument = i > 0 && pattern[i - 1] == 'H';
    s += c;
    if (letter && !argument) ++made;
  }
  return s;
}

void BM_PlanLevel(benchmark::State& state) {
  const std::string s = LongLevelString(static_cast<int>(state.range(0)));
  size_t tiles = 0;
  for (auto _ : state) {
    LevelPlan plan = PlanLevel(s);
    // The rate is based on the tiles the plan really holds, not on the letters asked for.
    tiles = plan.tiles.size();
    benchmark::DoNotOptimize(plan);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tiles));
}
BENCHMARK(BM_PlanLevel)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MakeLevel(benchmark::State& state) {
  const std::string s = LongLevelString(static_cast<int>(state.range(0)));
  engine::World world;
  // The world, its physics and the floor template are set up once, outside the measured time; an
  // iteration adds just a node with a fresh GameWorld to fill.
  world.AddService(std::make_unique<engine::Physics2D>(engine::Physics2DSettings{.layers = {"Floor"}}));
  RegisterFloorTemplate(world, PlaceholderFloorContent());
  int tiles = 0;
  for (auto _ : state) {
    engine::Ref<engine::Node> node = world.CreateNode("World");
    engine::Ref<GameWorld> gameWorld = node->AddComponent<GameWorld>();
    LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, s);
    tiles = gameWorld->Count();
    // Removing the level is not part of the figure, but it must happen in each iteration, or the
    // levels would pile up in the world and later builds would run among their tiles. The tile
    // count is read before this, while the node still exists.
    state.PauseTiming();
    world.Destroy(node);
    world.EndFrame();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * tiles);
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_MakeLevel)->Arg(10000)->Unit(benchmark::kMillisecond);

// A folder holding levels/0..16 and their songs, as the game packages them.
class LevelFolder {
 public:
  LevelFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pivot_level_bench_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(path_ / "levels");
    std::filesystem::create_directories(path_ / "clips");
    for (int level = 0; level < 17; ++level) {
      // The stream is a temporary, so the file is flushed and closed at the end of the statement,
      // before anything reads it. clipName has no extension: level 3 names clips/song3, and the
      // file written below is clips/song3.json.
      std::ofstream(path_ / "levels" / (std::to_string(level) + ".json"))
          << R"({"type": "LevelDataMaster", "level": )" << level << R"(, "clipName": "clips/song)" << level
          << R"(", "isReview": true, "maxPreviewBar": 4, "trailColor": [1, 1, 1, 1]})";
      // The level string goes into the JSON unescaped, which works because its pattern has no
      // quotes or backslashes.
      std::ofstream(path_ / "clips" / ("song" + std::to_string(level) + ".json"))
          << R"({"type": "ClipData", "clipname": "bgm)" << level << R"(", "caption": "Song )" << level
          << R"(", "bpm": 120, "addoffset": 0.01, "multiplier": 1, "levelData": ")" << LongLevelString(400)
          << R"("})";
    }
  }
  ~LevelFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_LoadAllLevelAssets(benchmark::State& state) {
  LevelFolder folder;
  for (auto _ : state) {
    engine::Resources resources(folder.path());  // a fresh cache: every file is read and parsed
    DataLoader loader(resources);
    for (int level = 0; level < 17; ++level) {
      auto data = loader.loadLevel(level);
      // A level that did not load gives a null clip without being dereferenced, so the one check
      // below covers both failures.
      auto clip = data ? loader.loadClip(data->clipName) : nullptr;
      // SkipWithError marks the run as failed but does not leave the inner loop; the remaining
      // levels are still tried.
      if (!clip) state.SkipWithError("a level asset did not load");
      benchmark::DoNotOptimize(clip);
    }
  }
  // An item is one level together with its song, so an iteration counts 17 items for 34 files.
  state.SetItemsProcessed(state.iterations() * 17);
}
BENCHMARK(BM_LoadAllLevelAssets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
