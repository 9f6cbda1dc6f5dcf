#pragma once
// The plain-object variant of a state, for machines that drive an entity of any type T rather
// than a scene node. The application itself uses the component states (CState).

#include <optional>

#include "game/app/StateInterface.h"

namespace pivot::plain {

template <class T>
class State : public StateInterface<T> {
 public:
  std::optional<EnumKey> stateID() const override { return _stateId; }
  void SetStateID(EnumKey id) override { _stateId = id; }

 private:
  std::optional<EnumKey> _stateId;
};

}  // namespace pivot::plain
