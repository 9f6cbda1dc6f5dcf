// A routine and an event. A routine is work that spans frames, written as a C++20 coroutine that
// returns engine::Routine; an event is a list of handlers that a raise calls in join order.
//
// - Component::StartRoutine(Run(...)) starts a routine owned by the component. Its first step
//   runs at once, inside the call; after that it resumes in the routine phase of a frame (after
//   every Update), when what it awaits is over: NextFrame(), WaitSeconds(s) of game time,
//   WaitUntil(predicate), or another routine run as a child.
// - Write routines as member functions (or free functions) taking their parameters by value: a
//   coroutine outlives the call that made it. The routine ends when its component is destroyed.
// - engine::Event<Args...> joins a member function of a component (Join(this, &T::Method)) or any
//   callable (Join returns a token that Leave takes). A handler of a destroyed component is
//   skipped and dropped, so a raise never calls into freed memory.
//
// Here a Countdown ticks 3, 2, 1 a second apart and then says it is done; an Announcer listens to
// both events and notes the frame of each. At 60 frames a second the ticks land on frames 60,
// 120 and 180 (WaitSeconds counts from the frame the routine waited in). The last line says so.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

class Countdown : public Component {
 public:
  Event<int> onTick;  // the number left
  Event<> onDone;

  void Begin(int from) { StartRoutine(Run(from)); }

 private:
  Routine Run(int from) {
    for (int left = from; left > 0; --left) {
      co_await WaitSeconds(1.f);
      onTick.Raise(left);
    }
    onDone.Raise();
  }
};

class Announcer : public Component {
 public:
  std::string heard;

  void Listen(Countdown& countdown) {
    countdown.onTick.Join(this, &Announcer::OnTick);
    countdown.onDone.Join(this, &Announcer::OnDone);
  }

 private:
  void OnTick(int left) { Note(std::to_string(left)); }
  void OnDone() { Note("done"); }
  void Note(const std::string& what) {
    if (!heard.empty()) heard += ", ";
    heard += what + " at frame " + std::to_string(world().time().frameCount);
  }
};

}  // namespace

int main() {
  Engine engine(std::make_unique<HeadlessPlatform>());
  World& world = engine.world();
  auto countdown = world.CreateNode("Countdown")->AddComponent<Countdown>();
  auto announcer = world.CreateNode("Announcer")->AddComponent<Announcer>();
  announcer->Listen(*countdown);
  countdown->Begin(3);  // its first step runs now: it starts waiting before frame 1

  engine.StepFrames(240, 1.f / 60.f);
  std::printf("routine and event: %s\n", announcer->heard.c_str());
  return announcer->heard == "3 at frame 60, 2 at frame 120, 1 at frame 180, done at frame 180" ? 0 : 1;
}
