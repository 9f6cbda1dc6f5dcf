#pragma once
// GUIController: shows a canvas made from a template and hides it again. Each Show after a
// completed Hide makes a fresh canvas (the template is looked up again by its path); the canvas
// shown persists across scene loads until it is hidden.

#include <string>

#include "engine/core/Object.h"
#include "game/ui/UICanvas.h"

namespace engine {
class World;
}

namespace pivot {

class GUIController {
 public:
  GUIController() = default;
  explicit GUIController(std::string prefabPath) : m_prefabPath(std::move(prefabPath)) {}
  virtual ~GUIController() = default;

  // The template path of the canvas (set with the first scene).
  std::string m_prefabPath;

  // True when it made a new canvas; false when one is already shown, or when the template
  // cannot be made (an error in the log says why).
  virtual bool Show();
  // Destroys the shown canvas at the end of the frame (until then it still counts as shown);
  // nothing when none is shown.
  virtual void Hide();

  // The world the canvases are made in; none: the running Engine's.
  void SetWorld(engine::World* world) { m_world = world; }
  engine::Ref<UICanvas> canvasInstance() const { return m_canvasInstance; }
  bool isShown() const { return static_cast<bool>(m_canvasInstance); }
  // Whether the template has been looked up since the last Hide.
  bool templateLoaded() const { return !m_canvas.empty(); }

 protected:
  engine::World& World() const;

  std::string m_canvas;  // the template loaded for the next Show; empty: none
  engine::Ref<UICanvas> m_canvasInstance;

 private:
  engine::World* m_world = nullptr;
};

}  // namespace pivot
