#pragma once
// Components that write every lifecycle call into a shared journal, and a helper that steps a
// World through whole frames with an exact delta time.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
  std::string tag() const { return tag_; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  void Note(const std::string& what) { journal_->push_back(tag_ + "." + what); }

 private:
  Journal* journal_;
  std::string tag_;
};

// One whole frame of the world's own phases, as the Engine runs them (without input or drawing).
inline void StepFrame(engine::World& world, float dt = 1.f / 60.f) {
  world.BeginFrame(dt);
  world.RunUpdates();
  world.RunRoutines();
  world.RunDelayedCalls();
  world.EndFrame();
}

}  // namespace enginetest
