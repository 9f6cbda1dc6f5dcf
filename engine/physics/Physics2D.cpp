/*
 * Finds the box colliders that contain a world point, keeping resting ones in a grid and the
 * moving, huge or area-less ones in a plain list, unhashed_. Register gives a collider a slot with
 * a cached box, layer and node version, and Place and Unplace move that slot in and out of the two
 * containers. NodeMoved just notes a slot; the first query of a new frame runs Sync, which follows
 * noted colliders and settles those that have stood still. Sync and ForEachMatch share scratch_,
 * so a sync must finish before a query fills it.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Zero, negative, NaN and infinite sizes are all replaced by 1 before the grid is built.
float UsableCellSize(float requested) {
  if (std::isfinite(requested) && requested > 0) return requested;
  Log::Warning("Physics2D: cell size " + std::to_string(requested) +
               " is not a positive number; using 1. Pick about the size of a typical collider");
  return 1.f;
}

// A destroy requested on any ancestor counts too, so a collider stops matching as soon as the
// request is made, even while it is still registered.
bool HasPendingDestroy(const BoxCollider2D& collider) {
  if (collider.IsDestroyRequested()) return true;
  for (const Node* n = &collider.node(); n; n = n->parentPtr())
    if (n->IsDestroyRequested()) return true;
  return false;
}

}  // namespace

// The handle is a shared pointer to this service's address. Colliders keep weak copies of it,
// which tell them whether the service still exists.
Physics2D::Physics2D(Physics2DSettings settings)
    : grid_(UsableCellSize(settings.cellSize)), handle_(std::make_shared<Physics2D* const>(this)) {
  for (const std::string& name : settings.layers) layers_.Add(name);
}

// Dropping the handle makes every collider's weak copy expire, so colliders that outlive the
// service (whatever the order of teardown) never call into it.
Physics2D::~Physics2D() = default;

// --- registration -----------------------------------------------------------------------------

void Physics2D::Register(BoxCollider2D& collider) {
  // Registering again with the same service changes nothing, so the collider keeps its slot and
  // its place in the result order.
  if (auto current = collider.physics_.lock(); current && *current == this) return;
  if (!world_) world_ = &collider.world();
  const std::uint32_t slot = AllocateSlot();
  // Taken after AllocateSlot, which may grow entries_ and move its elements.
  Entry& entry = entries_[slot];
  entry.collider = &collider;
  entry.owner = &collider;
  entry.node = &collider.node();
  // Slots are reused, so they say nothing about age; this rising number is what orders query
  // results.
  entry.sequence = nextSequence_++;
  collider.physics_ = handle_;
  collider.slot_ = slot;
  // Must come last, as Place reads the collider and node through the entry.
  Place(slot);
}

void Physics2D::Unregister(BoxCollider2D& collider) {
  const std::uint32_t slot = collider.slot_;
  collider.physics_.reset();
  // An unregistered collider's slot_ may be 0 or an old index that now belongs to another
  // collider. The owner test keeps it from freeing that one's entry.
  if (slot >= entries_.size() || entries_[slot].owner != &collider) return;
  Unplace(slot);
  Release(slot);
}

void Physics2D::ShapeChanged(BoxCollider2D& collider) {
  const std::uint32_t slot = collider.slot_;
  if (slot >= entries_.size() || entries_[slot].owner != &collider) return;
  // The old cells are needed to take the slot out of the grid, so Unplace has to run before Place
  // overwrites them.
  Unplace(slot);
  Place(slot);
}

void Physics2D::NodeMoved(BoxCollider2D& collider) {
  const std::uint32_t slot = collider.slot_;
  // The noted flag keeps a slot from being queued twice: ten moves before the next sync leave one
  // item in moved_.
  if (slot >= entries_.size() || entries_[slot].owner != &collider || entries_[slot].noted) return;
  entries_[slot].noted = true;
  moved_.push_back(slot);
}

std::uint32_t Physics2D::AllocateSlot() {
  ++liveCount_;
  if (!freeSlots_.empty()) {
    const std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  entries_.emplace_back();
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void Physics2D::Release(std::uint32_t slot) {
  // Also clears owner and noted, so a slot number still waiting in moved_ is recognised as free.
  entries_[slot] = Entry{};
  freeSlots_.push_back(slot);
  --liveCount_;
}

// --- placing boxes in the grid or the checked list --------------------------------------------

void Physics2D::Place(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  const BoxCollider2D& collider = *entry.collider;
  // The version is stored along with the box computed from it; FollowIfMoved compares it later to
  // see whether the box is out of date.
  entry.nodeVersion = collider.node().worldVersion();
  entry.box = collider.worldBox();
  entry.layer = collider.layer();
  const CellRange cells = entry.box.HasArea() ? grid_.CellsOf(entry.box.bounds()) : CellRange{};
  // Moving colliders stay out of the grid so that each step does not rewrite cells, and huge ones
  // so that they do not fill too many. The slot must not be in either container when Place is
  // called.
  entry.hashed = !entry.moving && !cells.IsEmpty() && cells.CellCount() <= kMaxCellsPerCollider;
  if (entry.hashed) {
    entry.cells = cells;
    grid_.Insert(slot, cells);
  } else {
    unhashed_.push_back(slot);
  }
}

void Physics2D::Unplace(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  if (entry.hashed) {
    grid_.Remove(slot, entry.cells);
    entry.hashed = false;
    entry.cells = CellRange{};
    return;
  }
  // A linear search, then the last item fills the gap. This changes the list's order, which is
  // fine because results are ordered by sequence.
  auto it = std::find(unhashed_.begin(), unhashed_.end(), slot);
  if (it != unhashed_.end()) {
    *it = unhashed_.back();
    unhashed_.pop_back();
  }
}

// Cleans up an entry whose collider reference has become empty. Callers run it before
// FollowIfMoved, which uses the node and collider without checking them.
bool Physics2D::KeepIfAlive(std::uint32_t slot) {
  if (entries_[slot].collider) return true;
  Unplace(slot);
  Release(slot);
  return false;
}

bool Physics2D::FollowIfMoved(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  if (entry.node->worldVersion() == entry.nodeVersion) return false;
  // Set before Place, which reads it and therefore puts the slot in the checked list.
  entry.moving = true;
  entry.stillSyncs = 0;
  Unplace(slot);
  Place(slot);
  return true;
}

// --- movement ---------------------------------------------------------------------------------

void Physics2D::Sync() {
  if (world_) lastSyncFrame_ = world_->time().frameCount;
  ++syncs_;
  // The colliders whose node said it moved follow it (and join the moving group). A slot freed
  // since it was noted has no owner; a new collider in it is compared with its own node.
  scratch_.swap(moved_);
  // After the swap moved_ holds the old contents of scratch_; clearing it drops those slots but
  // keeps the storage for reuse.
  moved_.clear();
  for (std::uint32_t slot : scratch_) {
    Entry& entry = entries_[slot];
    entry.noted = false;
    if (entry.owner && FollowIfMoved(slot)) entry.movedInSync = syncs_;
  }
  // The rest of the moving group stood still through this sync.
  scratch_.assign(unhashed_.begin(), unhashed_.end());
  // Walks a copy, because Unplace and Place change unhashed_ inside the loop.
  for (std::uint32_t slot : scratch_) {
    Entry& entry = entries_[slot];
    // Huge and area-less colliders that are not moving share this list and are skipped, as are
    // those that followed their node in the loop above.
    if (!entry.owner || !entry.moving || entry.movedInSync == syncs_) continue;
    if (++entry.stillSyncs >= kStillSyncsBeforeResting) {
      // Still long enough: back into the grid, where it costs nothing per query.
      entry.moving = false;
      Unplace(slot);
      // Place decides again with moving cleared, so a box that is too large or has no area returns
      // to the list.
      Place(slot);
    }
  }
}

void Physics2D::SyncIfNewFrame() {
  // world_ is set by the first registration; until then there is nothing to sync. Further queries
  // in the same frame skip the sync.
  if (world_ && world_->time().frameCount != lastSyncFrame_) Sync();
}

// --- queries ----------------------------------------------------------------------------------

bool Physics2D::Matches(const Entry& entry, Vec2 point, LayerMask mask) const {
  // The cached layer and box are tested first, so the walk up the node's parents is done just for
  // boxes that contain the point.
  if (!mask.Contains(entry.layer) || !entry.box.Contains(point)) return false;
  const BoxCollider2D& collider = *entry.collider;
  return collider.isActiveAndEnabled() && !HasPendingDestroy(collider);
}

template <class Visit>
void Physics2D::ForEachMatch(Vec2 point, LayerMask mask, Visit&& visit) {
  SyncIfNewFrame();
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || mask.IsEmpty()) return;

  // The cell's resting colliders. One that moved leaves for the checked list and is tested there.
  scratch_.clear();
  if (const auto* ids = grid_.At(point)) scratch_.assign(ids->begin(), ids->end());
  for (std::uint32_t slot : scratch_) {
    // A collider that moved is skipped here because FollowIfMoved has just put it in unhashed_,
    // which is copied below; visiting it now as well would report it twice. The layer test comes
    // first as the cheapest.
    if (!mask.Contains(entries_[slot].layer) || !KeepIfAlive(slot) || FollowIfMoved(slot)) continue;
    if (Matches(entries_[slot], point, mask)) visit(slot);
  }

  // The checked list: moving, huge and area-less colliders, each followed to its node first.
  scratch_.assign(unhashed_.begin(), unhashed_.end());
  for (std::uint32_t slot : scratch_) {
    if (!mask.Contains(entries_[slot].layer) || !KeepIfAlive(slot)) continue;
    FollowIfMoved(slot);
    if (Matches(entries_[slot], point, mask)) visit(slot);
  }
}

// Sorting the pairs compares the sequence first. If slot 0 was freed and reused after slot 1 was
// registered, the collider in slot 1 still comes first.
std::vector<Ref<BoxCollider2D>> Physics2D::OverlapPointAll(Vec2 point, LayerMask mask) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> found;  // (registration order, slot)
  ForEachMatch(point, mask, [&](std::uint32_t slot) { found.emplace_back(entries_[slot].sequence, slot); });
  std::sort(found.begin(), found.end());
  std::vector<Ref<BoxCollider2D>> result;
  result.reserve(found.size());
  for (const auto& [sequence, slot] : found) result.push_back(entries_[slot].collider);
  return result;
}

// Keeps the lowest sequence seen, which gives the first element of OverlapPointAll without
// building or sorting a list. The pointer into entries_ stays valid because the query does not add
// entries.
Ref<BoxCollider2D> Physics2D::OverlapPoint(Vec2 point, LayerMask mask) {
  const Entry* first = nullptr;
  ForEachMatch(point, mask, [&](std::uint32_t slot) {
    if (!first || entries_[slot].sequence < first->sequence) first = &entries_[slot];
  });
  return first ? first->collider : nullptr;
}

}  // namespace engine
