#pragma once
// The world's 2D physics service: named layers and point queries over box colliders.
//
//   world.AddService(std::make_unique<Physics2D>(Physics2DSettings{.layers = {"Floor"}}));
//   ...
//   LayerMask floor = physics.GetMask({"Floor"});          // resolve names once, keep the mask
//   if (Ref<BoxCollider2D> tile = physics.OverlapPoint(p, floor)) ...
//
// Colliders register themselves (BoxCollider2D::OnEnable) and are kept in a uniform grid, so a
// query looks at one cell: O(1) on average for unit tiles. Results come in registration order
// (a collider enabled again counts as registered anew), which is the same on every run.
//
// How moved colliders are tracked. A node tells when its world matrix was recomputed after a
// change (Node::worldVersion), but not who moved, so the service sorts colliders in two groups:
// - resting colliders sit in the grid and cost nothing per query beyond their cell;
// - moving colliders (those seen moving recently), boxes too large for the grid and boxes with
//   no area are kept in a short list that every query checks against its node's world matrix,
//   so a moving collider is found where its node is at the moment of the query, even if it moved
//   in the middle of the frame.
// A resting collider is caught moving (and joins the moving group) by Sync(), which compares
// the node version of the colliders whose node said it moved (BoxCollider2D watches its node's
// transform) and counts the still frames of the moving group: a frame's cost follows what moves,
// not the number of colliders. Sync runs by itself before the first query of each frame and
// may be called at any time. A query also checks the colliders of its own cell, so a resting
// collider that left the cell is never reported where it was. A moving collider that has stood
// still through kStillSyncsBeforeResting syncs goes back into the grid.
// The one case this misses: a collider that had rested for a while, moved after this frame's
// first query and is looked for at its new place in the same frame. Call Sync() after moving
// such a collider by hand (a level editor, say) if the query cannot wait for the next frame.
//
// A collider counts for a query while its component is enabled, its node active in the
// hierarchy, and neither it nor any node above it has a pending Destroy.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/SpatialHash2D.h"
#include "engine/physics/WorldBox2D.h"

namespace engine {

class World;

struct Physics2DSettings {
  // Side of a grid cell in world units; about the size of a typical collider (a unit tile).
  float cellSize = 1.f;
  // Layers registered after "Default" (layer 0), in index order: {"Floor", "Player"} makes Floor
  // layer 1 and Player layer 2.
  std::vector<std::string> layers{};
};

class Physics2D {
 public:
  // A collider whose box would cover more grid cells than this is kept in the checked list
  // instead, so one huge box (a backdrop) does not fill thousands of cells.
  static constexpr std::int64_t kMaxCellsPerCollider = 256;
  static constexpr int kStillSyncsBeforeResting = 30;

  explicit Physics2D(Physics2DSettings settings = {});
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // --- layers (see PhysicsLayers) -----------------------------------------------------------
  int AddLayer(std::string_view name) { return layers_.Add(name); }
  int NameToLayer(std::string_view name) const { return layers_.NameToLayer(name); }
  std::string_view LayerToName(int layer) const { return layers_.LayerToName(layer); }
  LayerMask GetMask(std::initializer_list<std::string_view> names) const { return layers_.GetMask(names); }
  const PhysicsLayers& layers() const { return layers_; }

  // --- queries ------------------------------------------------------------------------------
  // Every collider on a layer of `mask` whose box contains the point (edges included), in
  // registration order. A point that is not finite finds nothing.
  std::vector<Ref<BoxCollider2D>> OverlapPointAll(Vec2 point, LayerMask mask = LayerMask::Everything());
  // The first of those, or none; does not allocate.
  Ref<BoxCollider2D> OverlapPoint(Vec2 point, LayerMask mask = LayerMask::Everything());

  // Compares every collider with its node's transform and moves the ones that moved to where
  // they are now. Runs by itself before the first query of each frame.
  void Sync();

  size_t colliderCount() const { return liveCount_; }
  // Colliders that queries currently check one by one (moving, huge or without area).
  size_t checkedListSize() const { return unhashed_.size(); }
  float cellSize() const { return grid_.cellSize(); }

 private:
  friend class BoxCollider2D;

  struct Entry {
    Ref<BoxCollider2D> collider;      // weak: reads as gone once the collider is destroyed
    const BoxCollider2D* owner = nullptr;  // null: a free slot; compared, never dereferenced
    const Node* node = nullptr;       // the collider's node, kept here so Sync reads one object
    std::uint64_t sequence = 0;       // registration order
    std::uint64_t nodeVersion = 0;    // Node::worldVersion when `box` was computed
    WorldBox2D box;
    int layer = 0;
    bool hashed = false;              // in the grid (else in unhashed_)
    CellRange cells;                  // grid cells, when hashed
    bool moving = false;
    int stillSyncs = 0;
    bool noted = false;               // in moved_
    std::uint64_t movedInSync = 0;    // the last Sync that found it moved
  };

  // Called by BoxCollider2D.
  void Register(BoxCollider2D& collider);
  void Unregister(BoxCollider2D& collider);
  void ShapeChanged(BoxCollider2D& collider);
  // The collider's node (or one above it) moved: the next Sync looks at it.
  void NodeMoved(BoxCollider2D& collider);

  std::uint32_t AllocateSlot();
  void Release(std::uint32_t slot);
  // Computes the entry's box from its collider and node, then files it in the grid or the list.
  void Place(std::uint32_t slot);
  void Unplace(std::uint32_t slot);
  // Whether the entry's collider still exists; a vanished one is released. (A collider leaves
  // when it is freed, so this only guards queries against a broken teardown order.)
  bool KeepIfAlive(std::uint32_t slot);
  // Re-places the entry if its node moved since it was placed; returns whether it moved.
  bool FollowIfMoved(std::uint32_t slot);
  void SyncIfNewFrame();

  // Calls visit(slot) for each collider that matches, in no particular order.
  template <class Visit>
  void ForEachMatch(Vec2 point, LayerMask mask, Visit&& visit);
  bool Matches(const Entry& entry, Vec2 point, LayerMask mask) const;

  PhysicsLayers layers_;
  SpatialHash2D grid_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> unhashed_;
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> moved_;  // slots whose node said it moved since the last Sync
  size_t liveCount_ = 0;
  std::uint64_t nextSequence_ = 0;

  // The world whose frames drive the automatic sync: the world of the first collider.
  const World* world_ = nullptr;
  std::int64_t lastSyncFrame_ = -1;
  std::uint64_t syncs_ = 0;

  // Colliders hold a weak copy, so they can tell when this service is gone.
  std::shared_ptr<Physics2D* const> handle_;
};

}  // namespace engine
