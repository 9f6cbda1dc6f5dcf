#include "game/ui/MessageBox.h"

#include "engine/core/Log.h"

namespace pivot {

engine::Ref<MessageboxCanvas> MessageBox::shownCanvas() const {
  return m_canvasInstance ? m_canvasInstance->GetComponent<MessageboxCanvas>() : nullptr;
}

bool MessageBox::Show() {
  GUIController::Show();
  if (engine::Ref<MessageboxCanvas> canvas = shownCanvas()) {
    canvas->m_OnOkClick = [this](UICanvas* sender) { OnOkClick(sender); };
  } else {
    engine::Log::Error("MessageBox: the template '" + m_prefabPath + "' must carry a MessageboxCanvas");
  }
  return true;
}

bool MessageBox::Show(const std::string& title, const std::string& message) {
  Show();
  if (engine::Ref<MessageboxCanvas> canvas = shownCanvas()) {
    canvas->SetTitle(title);
    canvas->SetMessage(message);
  }
  return true;
}

void MessageBox::OnOkClick(UICanvas*) {
  if (m_OnOk) m_OnOk();
  Hide();
}

}  // namespace pivot
