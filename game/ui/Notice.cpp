/*
 * Shows the canvas through GUIController, then hands the message to its NoticeCanvas.
 */
#include "game/ui/Notice.h"

#include "engine/core/Log.h"

namespace pivot {

engine::Ref<NoticeCanvas> Notice::shownCanvas() const {
  return m_canvasInstance ? m_canvasInstance->GetComponent<NoticeCanvas>() : nullptr;
}

bool Notice::ShowMessage(const std::string& message) {
  GUIController::Show();
  engine::Ref<NoticeCanvas> canvas = shownCanvas();
  if (!canvas) {
    // This error is only for a canvas that is shown but lacks the component.
    if (isShown()) engine::Log::Error("Notice: the template '" + m_prefabPath + "' must carry a NoticeCanvas");
    return false;
  }
  canvas->SetMessage(message);
  return true;
}

}  // namespace pivot
