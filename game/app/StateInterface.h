#pragma once
// What a state of a state machine offers, for any kind of entity T the machine drives: the
// identifier it is registered under, and the three moments of its life as the current state.

#include <optional>

#include "game/app/EnumKey.h"

namespace pivot {

template <class T>
class StateInterface {
 public:
  virtual ~StateInterface() = default;

  // None until the state is registered.
  virtual std::optional<EnumKey> stateID() const = 0;
  virtual void SetStateID(EnumKey id) = 0;

  // The state becomes current.
  virtual void Enter(T entity) = 0;
  // The state's per-frame work.
  virtual void Execute(T entity) = 0;
  // The state stops being current.
  virtual void Exit(T entity) = 0;
};

}  // namespace pivot
