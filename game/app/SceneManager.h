#pragma once
// SceneManager: the application-wide owner of the application StateMachine. When it starts it
// builds the machine on a node "StateMachine" of its own, registers Init, Home and Play, keeps
// itself and that node across scene loads, sets the frame rate target to 60 and enters Init,
// which passes straight on to Home.

#include <cstdint>
#include <string_view>

#include "game/app/StateMachine.h"
#include "game/base/MonoSingleton.h"

namespace pivot {

class SceneManager : public MonoSingleton<SceneManager> {
 public:
  enum class State : std::int32_t { Init = 0, Home = 1, Play = 2 };

  static constexpr int kTargetFrameRate = 60;
  static constexpr const char* kStateMachineNodeName = "StateMachine";

  // The application's machine; none until a SceneManager has started (and none again once its
  // node is gone).
  static engine::Ref<StateMachine> SM() { return m_stateMachine; }

 protected:
  void Start() override;

 private:
  static inline engine::Ref<StateMachine> m_stateMachine;
};

std::string_view EnumeratorName(SceneManager::State state);

}  // namespace pivot
