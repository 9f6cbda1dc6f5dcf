#pragma once
// The home-screen state: entering it loads the empty scene behind the menu, lets unused
// resources go, shows the home screen and pauses the music; leaving it hides the home screen.

#include "game/app/CState.h"

namespace pivot {

class CStateHome : public CState {
 public:
  static constexpr const char* kEmptySceneName = "Empty";

  void Enter(engine::Ref<engine::Node> entity) override;
  void Execute(engine::Ref<engine::Node>) override {}
  void Exit(engine::Ref<engine::Node> entity) override;
};

// Lets the resources that nothing references any more go (when the running Engine has them).
void ReleaseUnusedResources();

}  // namespace pivot
