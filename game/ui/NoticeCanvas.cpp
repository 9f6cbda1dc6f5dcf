/*
 * Counts a notice down frame by frame, and each new message refills the time.
 */
#include "game/ui/NoticeCanvas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace pivot {

void NoticeCanvas::SetMessage(const std::string& message) {
  m_secondsLeft = kShowSeconds;
  if (m_Fade) m_Fade->SetAlpha(1);
  if (m_MessageText) {
    m_MessageText->SetText(message);
  } else {
    engine::Log::Warning("The notice has no message label; it would have said: " + message);
  }
}

void NoticeCanvas::Update() {
  m_secondsLeft -= world().deltaTime();
  // The clamp holds the opacity at 1 until the last second; with 0.5 seconds left it is 0.5.
  if (m_Fade) m_Fade->SetAlpha(std::clamp(m_secondsLeft / kFadeSeconds, 0.f, 1.f));
  if (m_secondsLeft <= 0) world().Destroy(&node().root());
}

}  // namespace pivot
