#pragma once
// MessageboxCanvas: the message box's canvas, a title, a message and an OK button.

#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "game/ui/UICanvas.h"

namespace pivot {

using OnUIClick = std::function<void(UICanvas* sender)>;

class MessageboxCanvas : public UICanvas {
 public:
  OnUIClick m_OnOkClick;
  engine::Ref<engine::Label> m_TitleText, m_MessageText;  // set by the layout

  // The OK button.
  void OnOKClick() {
    if (m_OnOkClick) m_OnOkClick(this);
  }
  void SetTitle(const std::string& title);
  void SetMessage(const std::string& message);
};

}  // namespace pivot
