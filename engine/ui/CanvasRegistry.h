#pragma once
// The canvases of a World that are enabled on active nodes, so the user-interface pass does not
// walk the whole node tree (tiles and dots included) to find them. A canvas joins in its OnEnable
// and leaves in its OnDisable or when it is destroyed.
//
// The registry is a World service, added the first time a canvas is enabled; canvases hold it
// weakly so that neither outliving the other touches freed memory.

#include <memory>
#include <vector>

namespace engine {

class World;
class Canvas;

class CanvasRegistry {
 public:
  static std::shared_ptr<CanvasRegistry> Of(World& world);
  // Null when no canvas was ever enabled in this world.
  static CanvasRegistry* Find(const World& world);

  void Add(Canvas* canvas) { canvases_.push_back(canvas); }
  void Remove(Canvas* canvas);
  // In no particular order.
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
