#pragma once
// BasicCState: a state made of three callbacks, each given the machine's owner node. An absent
// callback does nothing.

#include <functional>

#include "game/app/CState.h"

namespace pivot {

class BasicCState : public CState {
 public:
  using EnterDelegate = std::function<void(engine::Ref<engine::Node>)>;
  using ExecuteDelegate = std::function<void(engine::Ref<engine::Node>)>;
  using ExitDelegate = std::function<void(engine::Ref<engine::Node>)>;

  EnterDelegate enterDelegate;
  ExecuteDelegate executeDelegate;
  ExitDelegate exitDelegate;

  void Enter(engine::Ref<engine::Node> entity) override {
    if (enterDelegate) enterDelegate(entity);
  }
  void Execute(engine::Ref<engine::Node> entity) override {
    if (executeDelegate) executeDelegate(entity);
  }
  void Exit(engine::Ref<engine::Node> entity) override {
    if (exitDelegate) exitDelegate(entity);
  }
};

}  // namespace pivot
