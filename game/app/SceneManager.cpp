/*
 * Builds the application's state machine on a node of its own, registers the three states and
 * enters the first. Registration has to come before the change, because the machine refuses an
 * identifier it holds no state for.
 */
#include "game/app/SceneManager.h"

#include "game/app/CStateHome.h"
#include "game/app/CStateInit.h"
#include "game/app/CStatePlay.h"

namespace pivot {

std::string_view EnumeratorName(SceneManager::State state) {
  switch (state) {
    case SceneManager::State::Init: return "Init";
    case SceneManager::State::Home: return "Home";
    case SceneManager::State::Play: return "Play";
  }
  return {};
}

void SceneManager::Start() {
  engine::Ref<engine::Node> machineNode = world().CreateNode(kStateMachineNodeName);
  m_stateMachine = machineNode->AddComponent<StateMachine>();
  m_stateMachine->owner = machineNode;
  m_stateMachine->AddState<CStateInit>(State::Init);
  m_stateMachine->AddState<CStateHome>(State::Home);
  m_stateMachine->AddState<CStatePlay>(State::Play);
  // Only root nodes can persist; a SceneManager placed under another node keeps that root.
  world().DontDestroyOnLoad(&node().root());
  world().DontDestroyOnLoad(machineNode.get());
  world().SetTargetFrameRate(kTargetFrameRate);
  // Comes last because Enter runs inside this call and Init moves straight on to Home, so Home
  // must already be registered.
  m_stateMachine->ChangeState(State::Init);
}

}  // namespace pivot
