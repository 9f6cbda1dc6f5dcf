#include "game/ui/MessageBox.h"

#include "engine/core/Log.h"

namespace pivot {

engine::Ref<MessageboxCanvas> MessageBox::shownCanvas() const {
  return m_canvasInstance ? m_canvasInstance->GetComponent<MessageboxCanvas>() : nullptr;
}

bool MessageBox::Show() {
  GUIController::Show();
  m_answeredCanvas = nullptr;  // a new showing, to be answered once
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
  // Once per showing: the canvas goes at the end of the frame, and a second OK on it before
  // then (two fingers) must not run m_OnOk again. The next Show makes a fresh canvas.
  if (m_canvasInstance && m_canvasInstance == m_answeredCanvas) {
    engine::Log::Info("MessageBox: OK is ignored: this box has been answered already");
    return;
  }
  m_answeredCanvas = m_canvasInstance;
  if (m_OnOk) m_OnOk();
  Hide();
}

}  // namespace pivot
