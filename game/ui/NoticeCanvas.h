#pragma once
// NoticeCanvas: a short message at the bottom of the screen that goes away by itself. It catches no
// taps, so play and menus go on underneath; it stays kShowSeconds, fades out over the last
// kFadeSeconds of them and then removes its canvas.

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/ui/UICanvas.h"

namespace pivot {

class NoticeCanvas : public UICanvas {
 public:
  static constexpr float kShowSeconds = 8;
  static constexpr float kFadeSeconds = 1;

  engine::Ref<engine::Label> m_MessageText;  // set by the layout
  engine::Ref<engine::Panel> m_Fade;         // set by the layout: the opacity of the whole notice

  // Shows this message and gives it the full time again.
  void SetMessage(const std::string& message);
  float secondsLeft() const { return m_secondsLeft; }

 protected:
  void Update() override;

 private:
  float m_secondsLeft = kShowSeconds;
};

}  // namespace pivot
