// A component: behaviour attached to a node. This example writes one, a Spinner that turns its
// node at a steady speed, and shows when the World calls it.
//
// - A component is a class derived from engine::Component; Node::AddComponent<T>(args...) makes
//   it and attaches it. The node owns it; a Ref<T> is a checked pointer to it.
// - The World calls the lifecycle functions a class overrides: Awake as it is attached (the node
//   is active), Start once, in the frame after it was attached, before its first Update, and
//   Update every frame while it is enabled on an active node. A disabled component is not updated.
// - Update reads the frame's delta time from world().deltaTime(), so the turn per second does not
//   depend on the frame rate.
// - Destroy happens at the end of the frame in which it was asked (OnDestroy is the last call).
//
// The Engine on the headless backend runs the frames here with an exact dt of 1/60 s: 60 frames
// are one second, and the spinner turns 90 degrees in it. The last line says what happened.

#include <cstdio>
#include <memory>

#include "engine/core/Component.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

class Spinner : public Component {
 public:
  explicit Spinner(float degreesPerSecond) : degreesPerSecond_(degreesPerSecond) {}

  int awakes = 0, starts = 0, updates = 0;

 protected:
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Update() override {
    ++updates;
    Vec3 angles = node().localEulerAngles();
    angles.z += degreesPerSecond_ * world().deltaTime();
    node().SetLocalEulerAngles(angles);
  }

 private:
  float degreesPerSecond_;
};

}  // namespace

int main() {
  Engine engine(std::make_unique<HeadlessPlatform>());
  World& world = engine.world();
  Ref<Node> wheel = world.CreateNode("Wheel");
  Ref<Spinner> spinner = wheel->AddComponent<Spinner>(90.f);
  std::printf("attached: awake %d, start %d (Start waits for the next frame)\n", spinner->awakes, spinner->starts);

  const float dt = 1.f / 60.f;
  engine.StepFrames(60, dt);
  const float turned = wheel->localEulerAngles().z;

  // Disabled, it keeps its node and its state but is not updated.
  spinner->SetEnabled(false);
  engine.StepFrames(30, dt);
  const bool stoodStill = wheel->localEulerAngles().z == turned;

  // Destroying the node destroys its components at the end of the frame. The Ref notices: it
  // turns null rather than pointing at freed memory, so keep the counts before.
  const int updates = spinner->updates, starts = spinner->starts;
  world.Destroy(wheel);
  engine.Step(dt);
  const bool gone = !spinner;

  std::printf("component: turned %.1f degrees in %d updates (start %d), still while disabled: %s, gone: %s\n", turned,
              updates, starts, stoodStill ? "yes" : "no", gone ? "yes" : "no");
  return turned > 89.9f && turned < 90.1f && updates == 60 && stoodStill && gone ? 0 : 1;
}
