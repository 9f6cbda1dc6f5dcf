#include "game/ui/GUIManager.h"

#include "engine/core/World.h"

namespace pivot {

void GUIManager::Awake() {
  if (s_instance && s_instance.get() != this) {
    world().Destroy(&node());
    return;
  }
  s_instance = this;
  m_messageBox.SetWorld(&world());
  m_homeController.SetWorld(&world());
  world().DontDestroyOnLoad(&node().root());
}

void GUIManager::OnDestroy() {
  if (s_instance.get() == this) s_instance = nullptr;
}

}  // namespace pivot
