#pragma once
// GUIManager: the application-wide owner of the home screen controller and the message box.
// It registers itself when it is created and keeps its node across scene loads; a second
// manager (in a scene loaded later) removes its own node and the first one stays.

#include "engine/core/Component.h"
#include "game/ui/HomeController.h"
#include "game/ui/MessageBox.h"

namespace pivot {

class GUIManager : public engine::Component {
 public:
  static engine::Ref<GUIManager> Instance() { return s_instance; }

  // Configured with the first scene (above all their template paths).
  MessageBox m_messageBox;
  HomeController m_homeController;

  MessageBox& GetMessageBox() { return m_messageBox; }
  HomeController& GetHomeScene() { return m_homeController; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<GUIManager> s_instance;
};

}  // namespace pivot
