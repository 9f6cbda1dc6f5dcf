/*
 * Hands coroutine handles from one owner to the next and turns each co_await into a wait recorded
 * in the awaiting routine's promise, which the scheduler later reads.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // made but never started
}

bool Routine::await_suspend(Handle parent) {
  auto& p = parent.promise();
  Handle child = Release();
  // Returning false means the parent does not suspend, so awaiting an empty routine simply
  // continues.
  if (!child || !p.scheduler) return false;
  p.wait = detail::WaitKind::Child;
  p.child = p.scheduler->StartChild(child, p.id);
  // A child that finished within its first step lets the parent go on at once.
  return p.child != 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { h.promise().wait = detail::WaitKind::NextFrame; }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::Seconds;
  // The due time is counted from now in game time: 0.5 s requested at time 2.0 gives 2.5.
  p.resumeAt = (p.scheduler ? p.scheduler->time() : 0.0) + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = detail::WaitKind::Predicate;
  p.predicate = std::move(predicate);
}

}  // namespace engine
