#pragma once
// Thrown by GameStateManager::ChangeState for an identifier that was never registered: the one
// hard error of the play scene. It is a wiring bug (register the state in the Game root before
// changing to it), so it stops the caller's operation instead of being logged and skipped.

#include <stdexcept>
#include <string>

namespace pivot {

class UnknownStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace pivot
