/*
 * Maps grid cells to lists of box ids, creating a cell on first insert and erasing it when its
 * last id leaves. Boxes and query points share CellCoordinate, so a point within a box's bounds
 * lands in a cell the box was filed under. The grid does not remember an id's cells: the caller
 * keeps the range and passes the same one to Remove.
 */
#include "engine/physics/SpatialHash2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

SpatialHash2D::SpatialHash2D(float cellSize) : cellSize_(cellSize) {}

std::int32_t SpatialHash2D::CellCoordinate(float worldCoordinate) const {
  // Rounds down rather than towards zero: with cells of size 1, -0.5 belongs to cell -1, not to
  // cell 0 beside 0.5.
  const float cell = std::floor(worldCoordinate / cellSize_);
  const float limit = static_cast<float>(kMaxCellCoordinate);
  return static_cast<std::int32_t>(std::clamp(cell, -limit, limit));
}

std::uint64_t SpatialHash2D::Key(std::int32_t x, std::int32_t y) {
  // Going through uint32 stops a negative y from sign-extending over the x half: (1, -1) becomes
  // 0x00000001FFFFFFFF.
  return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

CellRange SpatialHash2D::CellsOf(const Bounds2D& b) const {
  return {CellCoordinate(b.min.x), CellCoordinate(b.min.y), CellCoordinate(b.max.x),
          CellCoordinate(b.max.y)};
}

void SpatialHash2D::Insert(std::uint32_t id, const CellRange& cells) {
  for (std::int32_t x = cells.minX; x <= cells.maxX; ++x)
    for (std::int32_t y = cells.minY; y <= cells.maxY; ++y) cells_[Key(x, y)].push_back(id);
}

void SpatialHash2D::Remove(std::uint32_t id, const CellRange& cells) {
  for (std::int32_t x = cells.minX; x <= cells.maxX; ++x)
    for (std::int32_t y = cells.minY; y <= cells.maxY; ++y) {
      auto it = cells_.find(Key(x, y));
      if (it == cells_.end()) continue;
      std::vector<std::uint32_t>& ids = it->second;
      // Order inside a cell does not matter (queries sort by registration), so swap and pop.
      auto found = std::find(ids.begin(), ids.end(), id);
      if (found != ids.end()) {
        *found = ids.back();
        ids.pop_back();
      }
      if (ids.empty()) cells_.erase(it);
    }
}

const std::vector<std::uint32_t>* SpatialHash2D::At(Vec2 point) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  auto it = cells_.find(Key(CellCoordinate(point.x), CellCoordinate(point.y)));
  return it == cells_.end() ? nullptr : &it->second;
}

}  // namespace engine
