#pragma once
// Notice: shows a NoticeCanvas with a message, on whatever screen is up (the canvas persists
// across scene loads until its time is over). Available to any caller through
// GUIManager::GetNotice. A second message while one is shown replaces it and restarts its time.

#include <string>

#include "game/ui/GUIController.h"
#include "game/ui/NoticeCanvas.h"

namespace pivot {

class Notice : public GUIController {
 public:
  using GUIController::GUIController;

  // False when the notice's template cannot be made (an error in the log says why).
  bool ShowMessage(const std::string& message);

  engine::Ref<NoticeCanvas> shownCanvas() const;
};

}  // namespace pivot
