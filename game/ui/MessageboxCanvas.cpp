/*
 * Passes texts on to the labels the layout has set; a missing label costs only a warning, and the
 * other text still appears.
 */
#include "game/ui/MessageboxCanvas.h"

#include "engine/core/Log.h"

namespace pivot {

void MessageboxCanvas::SetTitle(const std::string& title) {
  if (m_TitleText) {
    m_TitleText->SetText(title);
  } else {
    engine::Log::Warning("Title Text is lost reference.");
  }
}

void MessageboxCanvas::SetMessage(const std::string& message) {
  if (m_MessageText) {
    m_MessageText->SetText(message);
  } else {
    engine::Log::Warning("Message Text is lost reference.");
  }
}

}  // namespace pivot
