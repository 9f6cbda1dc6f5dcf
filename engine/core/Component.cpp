/*
 * Carries a component's requests to its World and to its node's watcher count, both reached
 * through node_, which Node::Attach fills in. The setters return early when the value is
 * unchanged, so repeating a call has no effect. Routines are held by the World's scheduler, with
 * this component passed as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return node_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().ComponentEnabledChanged(this);
}

void Component::SetReceivesUpdate(bool receives) {
  if (receivesUpdate_ == receives) return;
  receivesUpdate_ = receives;
  // Before Attach there is no World to tell, so only the flag is stored.
  if (node_) world().UpdateWishChanged(this);
}

void Component::SetWatchesTransform(bool watches) {
  if (watchesTransform_ == watches) return;
  watchesTransform_ = watches;
  if (watches) {
    // The early return above keeps one component from counting twice; at 0, MarkTransformDirty
    // skips notifying.
    ++node_->transformWatchers_;
  } else {
    --node_->transformWatchers_;
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!node_->activeInHierarchy()) {
    Log::Error("StartRoutine failed: the node '" + node_->name() +
               "' is inactive; activate it before starting a routine on its components");
    return 0;
  }
  if (IsDestroyRequested() || node_->IsDestroyRequested()) {
    Log::Error("StartRoutine failed: '" + node_->name() +
               "' is being destroyed; start the routine on a component that stays");
    return 0;
  }
  return world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }

void Component::StopAllRoutines() { world().routines().StopOwnedBy(this); }

}  // namespace engine
