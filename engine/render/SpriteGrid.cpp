/*
 * Finds the sprites that may show in a view through a hash map of square cells, each listing slots
 * of a flat entry array. Moves are only noted; a query first re-files the noted slots, then
 * collects candidates from the cells, and ForEachOverlapping tests their boxes. A renderer keeps
 * its slot from Add to Remove. Its entry records the cells or the short list it was filed in, so
 * it can be taken out after it has moved.
 */
#include "engine/render/SpriteGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// Cells far beyond any level are not worth indexing: such a box goes in the short list.
constexpr float kMaxCellCoordinate = 1e8f;

bool Finite(const WorldRect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

void EraseOne(std::vector<std::uint32_t>& list, std::uint32_t slot) {
  auto it = std::find(list.begin(), list.end(), slot);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

bool SpriteGrid::BoundsOf(const SpriteRenderer& renderer, WorldRect& out) {
  if (!renderer.sprite()) return false;
  const Mat4& world = renderer.node().localToWorld();
  // The quad flipped or not: the box holds both, so flipping never needs a refiling.
  const auto plain = renderer.sprite()->LocalCorners();
  const auto flipped = renderer.sprite()->LocalCorners(true, true);
  for (size_t i = 0; i < plain.size() + flipped.size(); ++i) {
    const Vec2 corner = i < plain.size() ? plain[i] : flipped[i - plain.size()];
    const Vec3 p = world.TransformPoint(Vec3(corner));
    if (i == 0) {
      out.min = out.max = p.xy();
    } else {
      out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
      out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
  }
  return true;
}

// Casting y through uint32 stops a negative value from sign-extending over the x half: (1, -1)
// becomes 0x00000001FFFFFFFF.
SpriteGrid::CellKey SpriteGrid::KeyOf(std::int32_t x, std::int32_t y) {
  return (static_cast<CellKey>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

void SpriteGrid::Add(SpriteRenderer* renderer) {
  if (slots_.count(renderer)) return;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  // A reused slot starts with seen at 0, which differs from the current query number because
  // Gather increments before comparing.
  entries_[slot] = Entry{};
  entries_[slot].renderer = renderer;
  slots_[renderer] = slot;
  File(slot);
}

// The pointer serves only as a key and is not dereferenced, so a renderer can be removed while it
// is being destroyed.
void SpriteGrid::Remove(SpriteRenderer* renderer) {
  auto it = slots_.find(renderer);
  if (it == slots_.end()) return;
  const std::uint32_t slot = it->second;
  slots_.erase(it);
  // Must come before the entry is reset, since the stored cells tell where the slot is filed.
  Unfile(slot);
  // Left in changed_, the number would still be there when a new renderer takes over the slot.
  if (entries_[slot].changed) EraseOne(changed_, slot);
  entries_[slot] = Entry{};
  freeSlots_.push_back(slot);
}

void SpriteGrid::MarkChanged(SpriteRenderer* renderer) {
  auto it = slots_.find(renderer);
  if (it == slots_.end()) return;
  Entry& entry = entries_[it->second];
  // However often a renderer moves between two queries, it is queued once and re-filed once.
  if (entry.changed) return;
  entry.changed = true;
  changed_.push_back(it->second);
}

// Expects the slot to be unfiled already; otherwise it would be entered twice.
void SpriteGrid::File(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  // Reading the matrix here also lets the node tell of its next move.
  if (!BoundsOf(*entry.renderer, entry.box)) return;  // no sprite: nothing to find
  const float lo = -kMaxCellCoordinate * kCellSize, hi = kMaxCellCoordinate * kCellSize;
  const WorldRect& b = entry.box;
  // The limit also keeps the cell numbers below within int32, where converting a larger float
  // would be undefined.
  if (!Finite(b) || b.min.x < lo || b.min.y < lo || b.max.x > hi || b.max.y > hi) {
    entry.listed = true;
    listed_.push_back(slot);
    return;
  }
  // Floor, not truncation, so negative positions get cells of their own: a box from x -1 to 5
  // covers cells -1 to 1.
  Cells c{static_cast<std::int32_t>(std::floor(b.min.x / kCellSize)), static_cast<std::int32_t>(std::floor(b.min.y / kCellSize)),
          static_cast<std::int32_t>(std::floor(b.max.x / kCellSize)), static_cast<std::int32_t>(std::floor(b.max.y / kCellSize))};
  // Counted in 64 bits because a huge box would overflow 32. A box of 8 x 8 cells is still filed
  // in the grid; 9 x 8 makes 72 and goes to the short list.
  const std::int64_t count = (static_cast<std::int64_t>(c.x1) - c.x0 + 1) * (static_cast<std::int64_t>(c.y1) - c.y0 + 1);
  if (count > kMaxCells) {
    entry.listed = true;
    listed_.push_back(slot);
    return;
  }
  entry.cells = c;
  for (std::int32_t x = c.x0; x <= c.x1; ++x)
    for (std::int32_t y = c.y0; y <= c.y1; ++y) cells_[KeyOf(x, y)].push_back(slot);
}

void SpriteGrid::Unfile(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  if (entry.listed) {
    EraseOne(listed_, slot);
    entry.listed = false;
  }
  // For a listed or spriteless entry this is the default empty range, so the loops do nothing.
  const Cells c = entry.cells;
  for (std::int32_t x = c.x0; x <= c.x1; ++x)
    for (std::int32_t y = c.y0; y <= c.y1; ++y) {
      auto it = cells_.find(KeyOf(x, y));
      if (it == cells_.end()) continue;
      EraseOne(it->second, slot);
      // Dropping empty cells keeps cells_.size() equal to the number of filled cells, which Gather
      // relies on.
      if (it->second.empty()) cells_.erase(it);
    }
  entry.cells = Cells{};
}

void SpriteGrid::Refile() {
  for (std::uint32_t slot : changed_) {
    Entry& entry = entries_[slot];
    entry.changed = false;
    if (!entry.renderer) continue;
    // Unfile needs the old cells, which File overwrites.
    Unfile(slot);
    File(slot);
  }
  changed_.clear();
}

void SpriteGrid::Gather(const WorldRect& view) {
  // Each query has a new number, so a sprite found in several cells is taken once without
  // resetting any marks.
  ++query_;
  found_.clear();
  auto take = [this](std::uint32_t slot) {
    if (entries_[slot].seen == query_) return;
    entries_[slot].seen = query_;
    found_.push_back(slot);
  };
  // Taken before the finite check, so the short list is collected even for a view that is not
  // finite.
  for (std::uint32_t slot : listed_) take(slot);
  if (!Finite(view)) return;
  const float lo = -kMaxCellCoordinate * kCellSize, hi = kMaxCellCoordinate * kCellSize;
  const auto cell = [lo, hi](float v) {
    return static_cast<std::int32_t>(std::floor(std::clamp(v, lo, hi) / kCellSize));
  };
  const std::int32_t x0 = cell(view.min.x), x1 = cell(view.max.x), y0 = cell(view.min.y), y1 = cell(view.max.y);
  const double viewCells = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
  // Walks whichever is fewer. A 16 x 9 view centred on the origin covers x cells -2 to 2 and y
  // cells -2 to 1, so 20 lookups; with only 12 filled cells, those are walked instead.
  if (viewCells > static_cast<double>(cells_.size())) {
    // A view wider than what is filled: every filled cell.
    for (auto& [key, slots] : cells_)
      for (std::uint32_t slot : slots) take(slot);
    return;
  }
  for (std::int32_t x = x0; x <= x1; ++x)
    for (std::int32_t y = y0; y <= y1; ++y)
      if (auto it = cells_.find(KeyOf(x, y)); it != cells_.end())
        for (std::uint32_t slot : it->second) take(slot);
}

}  // namespace engine
