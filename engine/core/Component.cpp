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
