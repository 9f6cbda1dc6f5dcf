// libFuzzer target: the level builder on arbitrary bytes. Every string is laid out; short ones
// are also built into a World from the tile template. Any crash, sanitizer report or broken
// invariant (a trap) is a bug.
//
//   level_fuzz -max_total_time=600 corpus/

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/play/FloorObject.h"
#include "game/play/FloorTemplate.h"
#include "game/play/LevelLoader.h"
#include "game/level/LevelPlan.h"
#include "game/base/GameWorld.h"

namespace {

using namespace pivot;

// Longer inputs are still planned and checked; only the costlier building of nodes is skipped.
constexpr size_t kLongestBuiltString = 512;

// A trap, unlike assert, stays active in builds with NDEBUG, and the fuzzer sees it as a crash.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckPlan(std::string_view s, const LevelPlan& plan) {
  if (!plan.ok()) {
    // The only refusal: a final H that has no argument.
    Check(s.size() >= 2 && s.back() == 'H' && plan.error->position == s.size() - 1);
    // CheckBuild counts on this: a refused string must then leave zero objects in the GameWorld.
    Check(plan.tiles.empty());
    return;
  }
  Check(!plan.tiles.empty());
  // At most one tile per character, plus the start tile. An empty string therefore gives exactly
  // one.
  Check(plan.tiles.size() <= s.size() + 1);
  const TilePlan& start = plan.tiles.front();
  Check(start.x == 0 && start.y == 0 && start.flashycolor && start.direction == 0);
  for (size_t k = 0; k < plan.tiles.size(); ++k) {
    const TilePlan& t = plan.tiles[k];
    Check(t.seqID == static_cast<int>(k));
    if (k > 0) {
      const TilePlan& before = plan.tiles[k - 1];
      // Neighbours share a place or lie one step apart along one axis; a diagonal step sums to 2
      // and traps.
      Check(std::abs(t.x - before.x) + std::abs(t.y - before.y) <= 1);
      Check(before.nextDirection == t.direction);
    }
  }
  // The last tile has no successor, so the loop above never checks its nextDirection.
  Check(plan.tiles.back().nextDirection == u'E');
  if (!s.empty()) Check(plan.tiles.back().portalLevel == -1);
}

struct Fixture {
  Fixture() {
    engine::Log::SetEcho(false);
    world.AddService(std::make_unique<engine::Physics2D>(engine::Physics2DSettings{.layers = {"Floor"}}));
    RegisterFloorTemplate(world, PlaceholderFloorContent());
  }
  engine::World world;
};

void CheckBuild(std::string_view s, const LevelPlan& plan) {
  // Built on the first call and reused for later inputs, which is why each call must remove what
  // it made.
  static Fixture fixture;
  engine::Ref<engine::Node> node = fixture.world.CreateNode("World");
  engine::Ref<GameWorld> gameWorld = node->AddComponent<GameWorld>();
  auto refused = LevelLoader().MakeLevel(*gameWorld, kFloorTemplatePath, s, "fuzzed level");
  Check(refused.has_value() == !plan.ok());
  Check(gameWorld->Count() == static_cast<int>(plan.tiles.size()));
  for (int k = 0; k < gameWorld->Count(); ++k) {
    // The cast gives null for another type, and the check below traps before tile is dereferenced.
    auto* tile = dynamic_cast<FloorObject*>(gameWorld->GetObject(k).get());
    Check(tile && tile->seqID == k && tile->tilecode().size() == 2);
    // Coordinates stay within the 512 character limit, so they convert to float exactly and == is
    // sound.
    engine::Vec3 p = tile->node().localPosition();
    Check(p.x == static_cast<float>(plan.tiles[static_cast<size_t>(k)].x) &&
          p.y == static_cast<float>(plan.tiles[static_cast<size_t>(k)].y));
  }
  fixture.world.Destroy(node);
  fixture.world.EndFrame();
}

}  // namespace

// The view borrows the fuzzer's buffer, which may hold zero bytes and has no terminator, so its
// length alone marks the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  LevelPlan plan = PlanLevel(s);
  CheckPlan(s, plan);
  if (size <= kLongestBuiltString) CheckBuild(s, plan);
  return 0;
}
