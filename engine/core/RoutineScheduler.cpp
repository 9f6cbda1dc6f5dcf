/*
 * Steps coroutines and runs delayed calls against a frame number and game time set from outside.
 * Launch gives a coroutine an entry and its first step; after that the routine phase asks IsReady
 * about the wait stored in the promise and calls Step. Finish destroys the coroutine but leaves
 * its entry marked in the list until Compact removes it, so loops and references stay valid while
 * routines start or stop one another. The clock has to advance between phases, because a routine
 * that stepped in the current frame is not resumed by a timed, predicate or next-frame wait.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Game time is a sum of frame deltas; this keeps WaitSeconds(1) after sixty 1/60 s frames from
// missing by a rounding error.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineId RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  return Launch(handle, owner, 0);
}

RoutineId RoutineScheduler::StartChild(Routine::Handle child, RoutineId parent) {
  // The child takes its parent's owner, so StopOwnedBy ends both.
  const Entry* p = FindEntry(parent);
  return Launch(child, p ? p->owner : nullptr, parent);
}

RoutineId RoutineScheduler::Launch(Routine::Handle handle, Component* owner, RoutineId parent) {
  auto entry = std::make_unique<Entry>();
  entry->handle = handle;
  // Ids only grow and entries are only appended, which keeps the list sorted for FindEntry.
  entry->id = nextId_++;
  entry->owner = owner;
  entry->parent = parent;
  // Both fields must be set before the first step, since awaitables reached during it read them.
  handle.promise().scheduler = this;
  handle.promise().id = entry->id;
  // The entry lives on the heap, so this reference survives the list growing when the step starts
  // more routines.
  Entry& ref = *entry;
  entries_.push_back(std::move(entry));
  Step(ref);
  return ref.finished ? 0 : ref.id;
}

void RoutineScheduler::Step(Entry& entry) {
  entry.lastStepFrame = frame_;
  entry.running = true;
  ++depth_;
  auto& promise = entry.handle.promise();
  promise.wait = detail::WaitKind::None;
  promise.predicate = nullptr;
  entry.handle.resume();
  --depth_;
  entry.running = false;
  // Tested before done(), because a coroutine that threw also rests at its final suspend point. A
  // failure counts as completion, so a waiting parent still continues.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      Log::Error(std::string("A routine stopped with an error: ") + e.what());
    } catch (...) {
      Log::Error("A routine stopped with an unknown error");
    }
    Finish(entry, true);
  } else if (entry.handle.done()) {
    Finish(entry, true);
  } else if (entry.stopRequested) {
    Finish(entry, false);
  }
}

void RoutineScheduler::Finish(Entry& entry, bool completed) {
  if (entry.finished) return;
  // Set before the frame is destroyed, so a Stop on this routine from a local's destructor returns
  // early.
  entry.finished = true;
  entry.handle.destroy();
  entry.handle = {};
  if (!completed || entry.parent == 0) return;
  // A parent awaiting this routine goes on at once, in the same phase, as if the child's last
  // step had returned into it.
  Entry* parent = FindEntry(entry.parent);
  // A parent that is still running is inside await_suspend for this child; it continues when that
  // returns false, and resuming it here would re-enter it.
  if (parent && !parent->finished && !parent->running &&
      parent->handle.promise().wait == detail::WaitKind::Child && parent->handle.promise().child == entry.id)
    Step(*parent);
}

bool RoutineScheduler::IsReady(const Entry& entry) const {
  const auto& p = entry.handle.promise();
  switch (p.wait) {
    case detail::WaitKind::None: return frame_ > entry.lastStepFrame;
    case detail::WaitKind::NextFrame: return frame_ > entry.lastStepFrame;
    // With resumeAt 1.0, a summed time of 0.9999999999 already counts as reached. The frame test
    // makes even a zero wait last until a later frame.
    case detail::WaitKind::Seconds: return frame_ > entry.lastStepFrame && time_ + kTimeEpsilon >= p.resumeAt;
    case detail::WaitKind::Predicate: return frame_ > entry.lastStepFrame && p.predicate && p.predicate();
    case detail::WaitKind::Child: {
      const Entry* child = FindEntry(p.child);
      return !child || child->finished;  // a child stopped from outside releases its parent
    }
  }
  return false;
}

void RoutineScheduler::RunRoutinePhase() {
  // The count is fixed up front: with three entries at the start, a fourth added by one of them is
  // first considered in the next phase.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (entry.finished || entry.running) continue;
    bool ready;
    try {
      ready = IsReady(entry);
    } catch (const std::exception& e) {
      Log::Error(std::string("A routine's wait condition failed; the routine is stopped: ") + e.what());
      Finish(entry, false);
      continue;
    }
    if (ready) Step(entry);
  }
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
  Entry* entry = FindEntry(id);
  if (!entry || entry->finished) return;
  if (entry->running) {
    entry->stopRequested = true;  // destroyed as soon as it suspends
  } else {
    Finish(*entry, false);
  }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  if (!owner) return;
  // Parents come before their children here, and Stop never resumes a parent, so none of the
  // owner's routines gets another step from this loop.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->owner == owner) Stop(entries_[i]->id);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  const Entry* e = FindEntry(id);
  return e && !e->finished && !e->stopRequested;
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](auto& e) { return !e->finished && !e->stopRequested; }));
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) {
  if (id == 0) return nullptr;
  // Entries are in id order, so a binary search finds one.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<Entry>& e, RoutineId v) { return e->id < v; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(RoutineId id) const {
  return const_cast<RoutineScheduler*>(this)->FindEntry(id);
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

InvokeId RoutineScheduler::Invoke(std::function<void()> call, float delaySeconds) {
  if (!call) return 0;
  if (delaySeconds <= 0) {
    call();
    return 0;
  }
  InvokeId id = nextInvoke_++;
  // The due time is absolute, so a 2 s delay requested at time 3.0 is stored as 5.0.
  invokes_.push_back({id, time_ + delaySeconds, std::move(call)});
  return id;
}

void RoutineScheduler::CancelInvoke(InvokeId id) {
  std::erase_if(invokes_, [id](const PendingInvoke& p) { return p.id == id; });
}

void RoutineScheduler::RunDelayedCallPhase() {
  // Due calls leave the pending list before any runs, so a call may use Invoke without upsetting
  // the iteration; what it adds waits for a later phase.
  std::vector<PendingInvoke> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (time_ + kTimeEpsilon >= it->due) {
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
    // For example, id 9 due at 1.2 runs before id 7 due at 1.5, even when both became due in the
    // same frame.
    return a.due < b.due || (a.due == b.due && a.id < b.id);
  });
  for (auto& call : due) {
    try {
      call.call();
    } catch (const std::exception& e) {
      Log::Error(std::string("A delayed call failed: ") + e.what());
    }
  }
}

}  // namespace engine
