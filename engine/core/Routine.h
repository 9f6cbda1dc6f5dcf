#pragma once
// Routines: work that spans frames, written as C++20 coroutines returning `Routine`.
//
//   Routine Blink::Run(int times) {
//     for (int i = 0; i < times; ++i) {
//       renderer->SetEnabled(!renderer->enabled());
//       co_await WaitSeconds(0.1f);
//     }
//   }
//   ...  StartRoutine(Run(3));
//
// A routine's first step runs synchronously inside the call that starts it. After that it is
// resumed in the routine phase of a frame, which comes after every component's Update, and never
// twice in one frame nor in the frame in which it suspended. Routines resume in the order they
// were started. Awaitables:
//   co_await NextFrame();               the next frame's routine phase
//   co_await WaitSeconds(s);            the first routine phase at least s seconds of game time later
//   co_await WaitUntil(predicate);      the first routine phase in which predicate() is true
//   co_await WaitFor(request);          until request->IsDone() (a shared_ptr to any such type)
//   co_await OtherRoutine(...);         runs it as a child; resumes when the child has finished
//
// Safety rules, and why:
// - Name a capturing lambda before using it in a co_await expression (see WaitUntil): GCC 12
//   destroys such temporaries twice.
// - Take parameters by value. A coroutine outlives the call that made it; a reference parameter
//   can point at a temporary that is gone by the next frame.
// - Never write a capturing lambda as a coroutine. The captures live in the lambda object, which is
//   usually destroyed right after the call while the coroutine still reads them. A lambda with
//   captures (or any stateful function object) used as a coroutine does not compile: the promise
//   refuses it. Write a member function or a free function with value parameters instead.
// - Member-function routines are safe because their component owns them: a routine ends when its
//   component is destroyed or its node is deactivated, before the component's memory goes.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class World;
class Component;
class RoutineScheduler;

using RoutineId = std::uint64_t;

namespace detail {

// A first coroutine argument that is a stateful callable (a closure with captures, a functor with
// data) means the coroutine is a lambda or operator() whose state may die before the coroutine.
template <class T>
concept StatefulCallable = std::is_class_v<std::remove_cvref_t<T>> &&
                           !std::is_empty_v<std::remove_cvref_t<T>> &&
                           requires { &std::remove_cvref_t<T>::operator(); };

template <class... Args>
constexpr bool FirstArgIsStatefulCallable() {
  if constexpr (sizeof...(Args) == 0) {
    return false;
  } else {
    using First = std::tuple_element_t<0, std::tuple<Args...>>;
    return StatefulCallable<First>;
  }
}

enum class WaitKind { None, NextFrame, Seconds, Predicate, Child };

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    template <class... Args>
    promise_type(Args&&...) {
      static_assert(!detail::FirstArgIsStatefulCallable<Args...>(),
                    "a capturing lambda (or stateful function object) cannot be a Routine: its "
                    "captures die before the routine ends; use a member function or a free "
                    "function with parameters taken by value");
    }
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Set by the scheduler when the routine starts, read by the awaitables.
    RoutineScheduler* scheduler = nullptr;
    RoutineId id = 0;
    detail::WaitKind wait = detail::WaitKind::None;
    double resumeAt = 0;
    std::function<bool()> predicate;
    RoutineId child = 0;
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // co_await on a Routine runs it as a child of the awaiting routine (same owner).
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// The predicate must be named before the co_await when it is a lambda with captures:
//   auto loaded = [request] { return request->IsDone(); };
//   co_await WaitUntil(loaded);
// GCC 12 destroys a capturing lambda temporary inside a co_await expression twice, so a
// temporary stateful callable is refused at compile time.
struct WaitUntil {
  template <class F>
    requires std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_empty_v<std::remove_cvref_t<F>> ||
                      std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>,
                  "name a capturing predicate before co_await WaitUntil(...): GCC 12 destroys "
                  "lambda temporaries in a co_await expression twice");
  }
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Waits until request->IsDone(). The shared_ptr keeps the request alive while waiting.
template <class Request>
WaitUntil WaitFor(std::shared_ptr<Request> request) {
  std::function<bool()> done = [request] { return request->IsDone(); };
  return WaitUntil(std::move(done));
}

}  // namespace engine
