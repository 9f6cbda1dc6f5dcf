#pragma once
// Where the registered sprite renderers are in the world: each one filed by the box round its
// quad in a uniform grid, so that a frame finds the sprites a camera sees by looking at the cells
// under its view, whatever the number of sprites elsewhere. Drawing a frame then costs what is on
// screen (and what moved), not what the level holds.
//
// A renderer is filed when it joins, and filed again when its node (or one above it) moved or its
// sprite changed: it says so (MarkChanged) and the next query re-files it. A renderer without a
// sprite is filed nowhere (it draws nothing); one whose box is not finite, or covers more than
// kMaxCells cells, is in a short list that every query returns.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer;

// An axis-aligned box in world x and y.
struct WorldRect {
  Vec2 min;
  Vec2 max;
  bool Overlaps(const WorldRect& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
  }
};

class SpriteGrid {
 public:
  static constexpr float kCellSize = 4.f;
  static constexpr std::int64_t kMaxCells = 64;

  void Add(SpriteRenderer* renderer);
  void Remove(SpriteRenderer* renderer);
  // The renderer's box is out of date; it is computed again at the next query.
  void MarkChanged(SpriteRenderer* renderer);

  // Calls visit(renderer) once for every renderer with a sprite whose box overlaps `view` (and for
  // the renderers of the short list), in no particular order.
  template <class Visit>
  void ForEachOverlapping(const WorldRect& view, Visit&& visit) {
    Refile();
    Gather(view);
    for (std::uint32_t slot : found_)
      if (entries_[slot].box.Overlaps(view) || entries_[slot].listed) visit(entries_[slot].renderer);
  }

  size_t size() const { return slots_.size(); }
  // Renderers in the short list every query returns (for tests).
  size_t listedCount() const { return listed_.size(); }

  // The box round a renderer's quad now; false when it has no sprite.
  static bool BoundsOf(const SpriteRenderer& renderer, WorldRect& out);

 private:
  struct Cells {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  };
  struct Entry {
    SpriteRenderer* renderer = nullptr;  // null: a free slot
    WorldRect box;
    Cells cells;
    bool listed = false;   // in listed_ (not in the cells)
    bool changed = false;  // in changed_
    std::uint64_t seen = 0;  // the last query that returned it
  };
  using CellKey = std::uint64_t;
  static CellKey KeyOf(std::int32_t x, std::int32_t y);

  void File(std::uint32_t slot);
  void Unfile(std::uint32_t slot);
  void Refile();
  void Gather(const WorldRect& view);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<const SpriteRenderer*, std::uint32_t> slots_;
  std::unordered_map<CellKey, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> listed_;
  std::vector<std::uint32_t> changed_;
  std::vector<std::uint32_t> found_;
  std::uint64_t query_ = 0;
};

}  // namespace engine
