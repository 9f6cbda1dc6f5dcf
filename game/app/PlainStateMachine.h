#pragma once
// The plain-object state machine over an entity of any type T: one current state and the one
// before it. Changing always leaves the current state and enters the given one, even when they
// are the same; there is no table of states and no history beyond the previous state.
// It lives in pivot::plain beside the application's component StateMachine.

#include "game/app/PlainState.h"
#include "game/app/StateInterface.h"

namespace pivot::plain {

template <class T>
class StateMachine {
 public:
  StateMachine() = default;
  explicit StateMachine(T ownerEntity) : owner(ownerEntity) {}

  T owner{};
  StateInterface<T>* CurrentState = nullptr;
  StateInterface<T>* PreviousState = nullptr;

  void Configure(T ownerEntity, StateInterface<T>* initialState) {
    owner = ownerEntity;
    ChangeState(initialState);
  }

  void ChangeState(StateInterface<T>* state) {
    PreviousState = CurrentState;
    if (CurrentState) CurrentState->Exit(owner);
    CurrentState = state;
    if (CurrentState) CurrentState->Enter(owner);
  }

  void RevertToPreviousState() {
    if (PreviousState) ChangeState(PreviousState);
  }

  // The previous state when it is a State<T>, else none.
  State<T>* GetPreviousState() const { return dynamic_cast<State<T>*>(PreviousState); }

  void Update() {
    if (CurrentState) CurrentState->Execute(owner);
  }
};

}  // namespace pivot::plain
