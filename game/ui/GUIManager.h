#pragma once
// GUIManager: the application-wide owner of the home screen controller, the message box and the
// notice. It registers itself when it is created and keeps its node across scene loads; a second
// manager (in a scene loaded later) removes its own node and the first one stays. When the
// player's progress cannot be saved, it says so in the notice, on whatever screen is up.

#include <string>

#include "engine/core/Component.h"
#include "game/ui/HomeController.h"
#include "game/ui/MessageBox.h"
#include "game/ui/Notice.h"

namespace pivot {

class GUIManager : public engine::Component {
 public:
  static engine::Ref<GUIManager> Instance() { return s_instance; }

  // Configured with the first scene (above all their template paths).
  MessageBox m_messageBox;
  HomeController m_homeController;
  Notice m_notice;

  MessageBox& GetMessageBox() { return m_messageBox; }
  Notice& GetNotice() { return m_notice; }

  // What the notice says when progress could not be saved into `folder`.
  static std::string SaveFailedMessage(const std::string& folder);
  HomeController& GetHomeScene() { return m_homeController; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnSaveFailed(const std::string& folder);

 private:
  static inline engine::Ref<GUIManager> s_instance;
};

}  // namespace pivot
