#pragma once
// MessageBox: a simple box with a title, a message and OK, available to any caller through
// GUIManager::GetMessageBox. OK runs m_OnOk (when set) and hides the box, once per showing.

#include <functional>
#include <string>

#include "game/ui/GUIController.h"
#include "game/ui/MessageboxCanvas.h"

namespace pivot {

class MessageBox : public GUIController {
 public:
  using GUIController::GUIController;

  std::function<void()> m_OnOk;

  // Shows the box (when not shown yet) and points its OK button at this box; always true.
  bool Show() override;
  bool Show(const std::string& title, const std::string& message);
  void OnOkClick(UICanvas* sender);

  engine::Ref<MessageboxCanvas> shownCanvas() const;

 private:
  engine::Ref<UICanvas> m_answeredCanvas;  // the shown canvas whose OK has run
};

}  // namespace pivot
