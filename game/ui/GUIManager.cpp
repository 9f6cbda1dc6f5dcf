/*
 * Keeps one manager alive across scenes, hands its world to the three controllers it owns, and
 * turns a failed save into a notice naming the folder.
 */
#include "game/ui/GUIManager.h"

#include "engine/core/World.h"
#include "game/base/UserData.h"

namespace pivot {

void GUIManager::Awake() {
  if (s_instance && s_instance.get() != this) {
    world().Destroy(&node());
    return;
  }
  s_instance = this;
  m_messageBox.SetWorld(&world());
  m_homeController.SetWorld(&world());
  m_notice.SetWorld(&world());
  UserData::onSaveFailed.Join(this, &GUIManager::OnSaveFailed);
  world().DontDestroyOnLoad(&node().root());
}

std::string GUIManager::SaveFailedMessage(const std::string& folder) {
  return "Your progress could not be saved.\nCheck that the disk has free space and that this folder can be "
         "written: " +
         folder;
}

void GUIManager::OnSaveFailed(const std::string& folder) { m_notice.ShowMessage(SaveFailedMessage(folder)); }

void GUIManager::OnDestroy() {
  UserData::onSaveFailed.Leave(this, &GUIManager::OnSaveFailed);
  // A duplicate destroyed by Awake must not clear the first manager's registration, so only the
  // registered one resets it.
  if (s_instance.get() == this) s_instance = nullptr;
}

}  // namespace pivot
