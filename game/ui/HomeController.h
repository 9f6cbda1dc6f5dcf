#pragma once
// HomeController: drives the home canvas. Showing it makes the canvas, joins the controller's
// handlers to the canvas's callbacks and shows the continue button once a level has been
// reached; each handler sets UserData's current level and asks the application for Play. Each
// is a navigation: it does nothing (the level included) when another one started in this frame.
// Nothing here saves UserData: the play scene saves when it needs to.

#include "game/ui/GUIController.h"
#include "game/ui/HomeCanvas.h"

namespace pivot {

class HomeController : public GUIController {
 public:
  using GUIController::GUIController;

  // Always true.
  bool Show() override;
  void Hide() override;
  // true joins, false leaves the three handlers on the shown canvas.
  void BindActions(bool bind);

  void OnNewGameClick(UICanvas* sender);
  void OnResumeClick(UICanvas* sender);
  void OnPlay(int level);

  engine::Ref<HomeCanvas> homeCanvas() const { return m_homeCanvas; }

 private:
  engine::Ref<HomeCanvas> m_homeCanvas;
};

}  // namespace pivot
