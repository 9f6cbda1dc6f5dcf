#pragma once
// Runs routines and delayed calls for one World.
//
// Routines are kept in start order. Each frame's routine phase resumes, in that order, every
// routine that was running when the phase began and whose wait is over; a routine started during
// the phase waits for the next one. Routines owned by a component end with it; routines started
// with no owner (Start without owner) persist across scene loads.
//
// Delayed calls (Invoke) with a delay of zero or less run at once; others run in the delayed-call
// phase of the first frame whose game time has reached their due time, earliest first, ties in
// the order they were asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

using InvokeId = std::uint64_t;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine; its first step runs before this returns. Returns 0 for an empty routine or
  // one that finished within its first step.
  RoutineId Start(Routine routine, Component* owner = nullptr);
  void Stop(RoutineId id);
  void StopOwnedBy(const Component* owner);
  bool IsRunning(RoutineId id) const;
  size_t runningCount() const;

  InvokeId Invoke(std::function<void()> call, float delaySeconds);
  void CancelInvoke(InvokeId id);
  size_t pendingInvokeCount() const { return invokes_.size(); }

  // Frame phases, called by the World.
  void SetClock(std::int64_t frame, double time) { frame_ = frame; time_ = time; }
  void RunRoutinePhase();
  void RunDelayedCallPhase();

  // Used by the awaitables.
  double time() const { return time_; }
  RoutineId StartChild(Routine::Handle child, RoutineId parent);

 private:
  struct Entry {
    Routine::Handle handle;
    RoutineId id = 0;
    Component* owner = nullptr;
    RoutineId parent = 0;       // a routine awaiting this one
    std::int64_t lastStepFrame = -1;
    bool running = false;       // inside resume() right now
    bool stopRequested = false;
    bool finished = false;
  };
  struct PendingInvoke {
    InvokeId id;
    double due;
    std::function<void()> call;
  };

  RoutineId Launch(Routine::Handle handle, Component* owner, RoutineId parent);
  void Step(Entry& entry);
  bool IsReady(const Entry& entry) const;
  Entry* FindEntry(RoutineId id);
  const Entry* FindEntry(RoutineId id) const;
  void Finish(Entry& entry, bool completed);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<PendingInvoke> invokes_;
  RoutineId nextId_ = 1;
  InvokeId nextInvoke_ = 1;
  std::int64_t frame_ = 0;
  double time_ = 0;
  int depth_ = 0;  // nesting of Step calls: compaction waits until the outermost returns
};

}  // namespace engine
