/*
 * Keeps the lit run in a hash map of square buckets that CatchUp extends from where it last
 * stopped and Near reads. Near gathers candidates by bucket, not by exact distance, so callers
 * must do their own finer test.
 */
#include "game/play/LitTileIndex.h"

#include <algorithm>
#include <cmath>

#include "game/play/FloorObject.h"
#include "game/base/GameWorld.h"

namespace pivot {

// Packs bx into the high half and by into the low. Going through uint32 stops a negative by from
// sign-extending over bx: (1, -1) gives 0x00000001FFFFFFFF.
LitTileIndex::BucketKey LitTileIndex::KeyOf(int bx, int by) {
  return (static_cast<BucketKey>(static_cast<std::uint32_t>(bx)) << 32) | static_cast<std::uint32_t>(by);
}

// Floor rather than truncation, so buckets stay equally wide across zero: -3 falls in bucket -1,
// 20 in bucket 2.
int LitTileIndex::BucketCoordinate(float v) { return static_cast<int>(std::floor(v / kBucketSize)); }

void LitTileIndex::Clear() {
  buckets_.clear();
  runLength_ = 0;
  listSize_ = 0;
}

void LitTileIndex::CatchUp(const GameWorld& tiles) {
  if (tiles.Count() != listSize_) Clear();
  listSize_ = tiles.Count();
  while (runLength_ < tiles.Count()) {
    auto* tile = dynamic_cast<FloorObject*>(tiles.GetObject(runLength_).get());
    if (!tile || !tile->flashycolor) break;
    if (tile->floorsprite) {
      const engine::Vec3 at = tile->floorsprite->node().position();
      buckets_[KeyOf(BucketCoordinate(at.x), BucketCoordinate(at.y))].push_back({runLength_, tile});
    }
    // A tile without a sprite still counts towards the run, though it enters no bucket.
    ++runLength_;
  }
}

// The returned list is a reused member, overwritten by the next call.
const std::vector<FloorObject*>& LitTileIndex::Near(engine::Vec2 centre, float radius) {
  found_.clear();
  near_.clear();
  // Written as a negation so that a NaN radius is refused as well.
  if (!(radius >= 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return near_;
  const int x0 = BucketCoordinate(centre.x - radius), x1 = BucketCoordinate(centre.x + radius);
  const int y0 = BucketCoordinate(centre.y - radius), y1 = BucketCoordinate(centre.y + radius);
  if (static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<double>(buckets_.size())) {
    // A view wider than the path: every bucket.
    for (auto& [key, entries] : buckets_) found_.insert(found_.end(), entries.begin(), entries.end());
  } else {
    for (int bx = x0; bx <= x1; ++bx)
      for (int by = y0; by <= y1; ++by)
        if (auto it = buckets_.find(KeyOf(bx, by)); it != buckets_.end())
          found_.insert(found_.end(), it->second.begin(), it->second.end());
  }
  // Buckets come in no path order, so the index restores it.
  std::sort(found_.begin(), found_.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  for (const Entry& e : found_) near_.push_back(e.tile);
  return near_;
}

}  // namespace pivot
