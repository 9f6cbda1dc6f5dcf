#pragma once
// CState: a state of the application's StateMachine that is a component. All states of one
// machine sit on the machine's owner node; the machine enables the current one and disables the
// others, so only the current state gets its per-frame Execute (called from Update with the node
// that carries it).

#include <optional>

#include "engine/core/Component.h"
#include "game/app/StateInterface.h"

namespace pivot {

class CState : public engine::Component, public StateInterface<engine::Ref<engine::Node>> {
 public:
  std::optional<EnumKey> stateID() const override { return _stateID; }
  void SetStateID(EnumKey id) override { _stateID = id; }

 protected:
  void Update() override { Execute(&node()); }

 private:
  std::optional<EnumKey> _stateID;
};

}  // namespace pivot
