#pragma once
// The unbroken run of lit tiles from the start of the path, bucketed by position, so that the lit
// tiles near a point are found without walking the whole run: relighting the tiles on screen at
// every hit then costs what is on screen, not what has been played.
//
// Tiles join in path order as they are lit (a tile once lit stays lit for the attempt) and are
// placed by the position their sprite had when they joined: the path does not move. When the
// level's tile list changes size the index starts over.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace pivot {

class FloorObject;
class GameWorld;

class LitTileIndex {
 public:
  // World units per side of a bucket.
  static constexpr float kBucketSize = 8.f;

  // Takes in the tiles lit since the last call (the run from the start stops at the first tile
  // that is not lit, or that is not a tile).
  void CatchUp(const GameWorld& tiles);
  // The lit tiles of the run with a sprite whose centre may lie within `radius` of `centre`
  // (every tile that does is listed; a few farther ones may be), in path order.
  const std::vector<FloorObject*>& Near(engine::Vec2 centre, float radius);
  // Forgets every tile.
  void Clear();
  int runLength() const { return runLength_; }

 private:
  using BucketKey = std::uint64_t;
  static BucketKey KeyOf(int bx, int by);
  static int BucketCoordinate(float v);

  struct Entry {
    int index;  // place in the path
    FloorObject* tile;
  };
  std::unordered_map<BucketKey, std::vector<Entry>> buckets_;
  int runLength_ = 0;
  int listSize_ = 0;
  std::vector<Entry> found_;
  std::vector<FloorObject*> near_;
};

}  // namespace pivot
