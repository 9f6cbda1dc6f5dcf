/*
 * Switches a dialog's node on and off around its animation clips and lets one action through per
 * showing. Showing is immediate, while an animated Close leaves the node active until a delayed
 * call hides it.
 */
#include "game/ui/DialogController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace pivot {

void DialogController::Awake() {
  if (!anim) anim = GetComponent<engine::UiAnimator>();
}

void DialogController::OnEnable() { m_action.clear(); }

bool DialogController::ClaimAction(std::string_view action) {
  if (!m_action.empty()) {
    engine::Log::Info(node().name() + ": " + std::string(action) + " is ignored: " + m_action +
                      " already acted on this showing");
    return false;
  }
  m_action = std::string(action);
  return true;
}

float DialogController::Open(bool withAnimation) {
  // Needed besides OnEnable, because a node that is already active does not become active again.
  m_action.clear();
  float seconds = 0;
  if (withAnimation && anim && !animOpen.empty()) {
    anim->Play(animOpen);
    seconds = anim->ClipLength(animOpen);
  }
  if (!node().activeInHierarchy()) node().SetActive(true);
  return seconds;
}

float DialogController::Close(bool withAnimation) {
  if (!withAnimation) {
    node().SetActive(false);
    return 0;
  }
  if (!anim || animClose.empty()) {
    engine::Log::Warning("Trying to play animation without any clip");
    return -1;
  }
  anim->Play(animClose);
  const float seconds = anim->ClipLength(animClose);
  // The delayed call holds a checked reference instead of this, as the dialog may be destroyed
  // before the clip ends.
  engine::Ref<engine::Node> dialog(&node());
  world().routines().Invoke(
      [dialog] {
        if (dialog) dialog->SetActive(false);
      },
      seconds);
  return seconds;
}

}  // namespace pivot
