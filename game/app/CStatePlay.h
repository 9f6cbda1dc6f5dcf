#pragma once
// The playing state: entering it loads the play scene "MainGame" for UserData's current level;
// leaving it loads the empty scene in its place (and gives back the packaged folders an own
// level was played from: OwnLevelPlay).

#include "game/app/CState.h"

namespace pivot {

class CStatePlay : public CState {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Execute(engine::Ref<engine::Node>) override {}
  void Exit(engine::Ref<engine::Node> entity) override;
};

}  // namespace pivot
