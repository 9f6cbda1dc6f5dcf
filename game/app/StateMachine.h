#pragma once
// StateMachine: the application's coarse state machine. Its states are components (CState) on
// one owner node; the machine enables the current state's component and disables all others, so
// only the current state does per-frame work. It keeps a history of the states entered (newest
// last) and can go back to the state before the newest entry.
//
// A change requested from inside a state's Enter runs at once, nested in the outer change.
// A change to an identifier that was never registered is refused before anything is left: an
// error in the log, and the current state stays current.

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/app/BasicCState.h"
#include "game/app/CState.h"
#include "game/app/EnumKey.h"

namespace pivot {

class StateMachine : public engine::Component {
 public:
  using Callback = std::function<void(engine::Ref<engine::Node>)>;

  StateMachine() = default;
  explicit StateMachine(engine::Ref<engine::Node> ownerNode) : owner(ownerNode) {}

  // The node that carries the state components and is handed to every Enter and Exit.
  engine::Ref<engine::Node> owner;
  engine::Ref<engine::Component> currentStateComp;
  engine::Ref<CState> currentState;
  std::vector<engine::Ref<CState>> stateStack;
  std::map<EnumKey, engine::Ref<CState>> possibleStates;

  // Sets the owner; the name is not used.
  void Configure(engine::Ref<engine::Node> go, const std::string& stateName);
  bool CheckStateIDIsValid(const EnumKey& id) const { return possibleStates.count(id) != 0; }

  // Registers a new state component of type T under `id` (on the owner, or on this node when no
  // owner is set yet) and returns it disabled. A second registration under the same identifier
  // is refused with a warning, adds nothing and returns none.
  template <std::derived_from<CState> T>
  engine::Ref<T> AddState(EnumKey id) {
    if (!PrepareRegistration(id)) return nullptr;
    engine::Ref<T> state = owner->AddComponent<T>();
    Register(id, state.get());
    return state;
  }
  // The same with a BasicCState carrying the three callbacks (given in the order enter, exit,
  // execute).
  engine::Ref<BasicCState> AddState(EnumKey id, Callback enter, Callback exit, Callback execute);

  void ChangeState(EnumKey id, bool addToHistory = true);
  // Back to the state before the newest history entry (which is removed); nothing when the
  // history holds fewer than two entries.
  void RevertToPreviousState();
  std::vector<engine::Ref<CState>>& getStateHistoric() { return stateStack; }
  // The entry before the newest one, or none with fewer than two entries.
  engine::Ref<CState> GetPreviousState() const;
  void ClearStateHistoric() { stateStack.clear(); }

  // The state registered under `id`, or none.
  engine::Ref<CState> GetState(const EnumKey& id) const;

 private:
  bool PrepareRegistration(const EnumKey& id);
  void Register(const EnumKey& id, CState* state);
};

}  // namespace pivot
