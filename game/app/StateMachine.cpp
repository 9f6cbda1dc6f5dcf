/*
 * Keeps one state component per identifier on the owner node and switches by disabling the old one
 * and enabling the new. Both forms of AddState pass through PrepareRegistration and then Register.
 * Reverting also goes through ChangeState, so the same checks apply to it.
 */
#include "game/app/StateMachine.h"

namespace pivot {

void StateMachine::Configure(engine::Ref<engine::Node> go, const std::string& /*stateName*/) { owner = go; }

bool StateMachine::PrepareRegistration(const EnumKey& id) {
  if (CheckStateIDIsValid(id)) {
    engine::Log::Warning("Adding state id conflicting with already existing one, skipping");
    return false;
  }
  if (!owner) owner = &node();
  return true;
}

void StateMachine::Register(const EnumKey& id, CState* state) {
  state->SetStateID(id);
  possibleStates.emplace(id, state);
  // A new component must stay idle until ChangeState enables it.
  state->SetEnabled(false);
}

engine::Ref<BasicCState> StateMachine::AddState(EnumKey id, Callback enter, Callback exit, Callback execute) {
  if (!PrepareRegistration(id)) return nullptr;
  engine::Ref<BasicCState> state = owner->AddComponent<BasicCState>();
  state->SetStateID(id);
  state->enterDelegate = std::move(enter);
  state->executeDelegate = std::move(execute);
  state->exitDelegate = std::move(exit);
  Register(id, state.get());
  return state;
}

engine::Ref<CState> StateMachine::GetState(const EnumKey& id) const {
  auto found = possibleStates.find(id);
  return found == possibleStates.end() ? nullptr : found->second;
}

void StateMachine::ChangeState(EnumKey id, bool addToHistory) {
  if (!owner) {
    engine::Log::Warning("Trying to use a StateMachine which has no owner set");
    return;
  }
  // Asking for the current state again does nothing: no Exit, no Enter and no second history
  // entry.
  if (currentState && currentState->stateID() == id) return;
  engine::Ref<CState> next = GetState(id);
  if (!next) {
    engine::Log::Error("StateMachine: no state is registered under '" + id.name() +
                       "'; register it with AddState before changing to it (the current state stays)");
    return;
  }
  if (engine::Ref<CState> leaving = currentState) {
    leaving->SetEnabled(false);
    leaving->Exit(owner);
  }
  // The fields and the history are updated before Enter, which may itself call ChangeState. When
  // Init's Enter moves on to Home, the nested call then finds Init as the state to leave, and the
  // history reads Init, Home.
  currentState = next;
  if (addToHistory) stateStack.push_back(next);
  currentStateComp = next;
  next->SetEnabled(true);
  next->Enter(owner);
}

void StateMachine::RevertToPreviousState() {
  if (stateStack.size() <= 1) return;
  stateStack.pop_back();
  engine::Ref<CState> previous = stateStack.back();
  if (!previous) return;  // a state whose owner node has gone cannot be entered again
  // With a history of Init, Home, Play, Play has just been removed and Home is entered without
  // being added again, leaving Init, Home.
  if (std::optional<EnumKey> id = previous->stateID()) ChangeState(*id, false);
}

engine::Ref<CState> StateMachine::GetPreviousState() const {
  if (stateStack.size() < 2) return nullptr;
  return stateStack[stateStack.size() - 2];
}

}  // namespace pivot
