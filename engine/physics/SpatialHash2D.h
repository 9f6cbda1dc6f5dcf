#pragma once
// A uniform grid over the plane that maps each cell to the ids of the boxes overlapping it, so a
// point query looks at one cell instead of every box. Cells are squares of `cellSize` world
// units; only cells that hold something take memory. The cell size should be about the size of
// a typical box (1 for unit tiles): much smaller and each box spans many cells, much larger and
// each cell holds many boxes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/WorldBox2D.h"

namespace engine {

// A rectangle of cells, both ends inclusive.
struct CellRange {
  std::int32_t minX = 0, minY = 0, maxX = -1, maxY = -1;
  bool IsEmpty() const { return maxX < minX || maxY < minY; }
  std::int64_t CellCount() const {
    if (IsEmpty()) return 0;
    return (std::int64_t{maxX} - minX + 1) * (std::int64_t{maxY} - minY + 1);
  }
};

class SpatialHash2D {
 public:
  // Cells far out are clamped to this coordinate, which keeps every float-to-int conversion
  // defined for huge positions; boxes out there still share the edge cells correctly.
  static constexpr std::int32_t kMaxCellCoordinate = 1 << 30;

  explicit SpatialHash2D(float cellSize);

  float cellSize() const { return cellSize_; }
  CellRange CellsOf(const Bounds2D& bounds) const;

  void Insert(std::uint32_t id, const CellRange& cells);
  // Removes an id from the cells it was inserted with.
  void Remove(std::uint32_t id, const CellRange& cells);
  // The ids in the cell holding the point (in no particular order), or null when the cell is
  // empty or the point is not finite.
  const std::vector<std::uint32_t>* At(Vec2 point) const;

  size_t occupiedCellCount() const { return cells_.size(); }

 private:
  std::int32_t CellCoordinate(float worldCoordinate) const;
  static std::uint64_t Key(std::int32_t x, std::int32_t y);

  float cellSize_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace engine
