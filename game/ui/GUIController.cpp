/*
 * Creates a screen's canvas from a registered template and destroys it again. Show returns true
 * only when it made a new canvas, and false when one is already up or creation failed.
 */
#include "game/ui/GUIController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Engine.h"

namespace pivot {

engine::World& GUIController::World() const { return m_world ? *m_world : engine::Engine::Current().world(); }

bool GUIController::Show() {
  if (m_canvasInstance) return false;
  engine::World& world = World();
  if (m_canvas.empty()) {
    if (!world.HasTemplate(m_prefabPath)) {
      engine::Log::Error("GUIController: no canvas template is registered at '" + m_prefabPath +
                         "'; register it (or fix the controller's prefab path) before showing the screen");
      return false;
    }
    m_canvas = m_prefabPath;
  }
  engine::Ref<engine::Node> root = world.Instantiate(m_canvas);
  if (!root) return false;
  engine::Ref<UICanvas> canvas = root->GetComponentInChildren<UICanvas>(true);
  if (!canvas) {
    engine::Log::Error("GUIController: the template '" + m_canvas +
                       "' has no canvas component (UICanvas); add one to its root");
    // Destroyed here because m_canvasInstance is not set yet, so Hide could not reach this root.
    world.Destroy(root);
    return false;
  }
  // The canvas outlives scene loads and so stays until Hide.
  world.DontDestroyOnLoad(root.get());
  m_canvasInstance = canvas;
  return true;
}

void GUIController::Hide() {
  if (!m_canvasInstance) return;
  // The reference reads as absent once the destruction completes at the end of the frame; a
  // Show before then still finds this canvas.
  World().Destroy(&m_canvasInstance->node().root());
  // Emptied so that the next Show takes m_prefabPath afresh and checks its template again.
  m_canvas.clear();
}

}  // namespace pivot
