#pragma once
// The application's start-up state: entering it passes straight on to Home.

#include "game/app/CState.h"

namespace pivot {

class CStateInit : public CState {
 public:
  void Enter(engine::Ref<engine::Node> entity) override;
  void Execute(engine::Ref<engine::Node>) override {}
  void Exit(engine::Ref<engine::Node>) override {}
};

}  // namespace pivot
