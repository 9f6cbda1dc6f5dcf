#pragma once
// One frame's layout of every active canvas: each visible element with its transform to screen
// pixels, its rectangle, its opacity and whether presses may reach it, in draw order; and the
// open drop-down lists with their rows. The UiSystem builds it for input and again for drawing,
// so a frame draws what its updates left.
//
// Draw order: canvases by ascending sort order, equal orders in hierarchy order; inside a
// canvas, depth first in child order (a node before its children), the node's Image before its
// Label; the canvas's open drop-down lists after all its elements.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace engine {

class World;
class Node;
class Canvas;
class Image;
class Label;
class Selectable;
class Dropdown;

struct UiElement {
  Node* node = nullptr;
  Affine2D toScreen;    // from the element's local space (canvas units, pivot at 0) to pixels
  LocalRect rect;       // in the element's local space
  float alpha = 1;      // product of the draw alphas of every panel at and above the node
  bool reachable = true;  // no panel at or above it has interactable off
  Image* image = nullptr;            // enabled ones only
  Label* label = nullptr;
  Selectable* selectable = nullptr;
  int canvasIndex = 0;

  // The element's rectangle on screen: centre and size after scaling; rotation apart.
  ScreenRect screenRect() const;
  bool Contains(Vec2 screenPoint) const;
};

struct UiOpenList {
  Dropdown* dropdown = nullptr;
  ScreenRect area;                // the list's background
  std::vector<ScreenRect> items;  // one row per option
  float fontSize = 0;             // pixels
  float alpha = 1;
  int canvasIndex = 0;
};

struct UiCanvasLayout {
  Canvas* canvas = nullptr;
  float scale = 1;  // pixels per canvas unit
  size_t firstElement = 0, endElement = 0;
  size_t firstList = 0, endList = 0;
};

class UiLayout {
 public:
  void Build(World& world, Vec2 screenSize);

  const std::vector<UiCanvasLayout>& canvases() const { return canvases_; }
  const std::vector<UiElement>& elements() const { return elements_; }
  const std::vector<UiOpenList>& openLists() const { return lists_; }

  // Where a node under an active canvas lies on screen (the bounds of its rectangle when it is
  // turned); none when it is not under an enabled canvas. Works for inactive nodes too, so tests
  // and tools can aim at an element before it shows.
  static std::optional<ScreenRect> ScreenRectOf(const Node& node, Vec2 screenSize);

 private:
  struct Frame {
    Affine2D toScreen;
    LocalRect rect;
    float alpha;
    bool reachable;
  };
  void VisitCanvas(Canvas& canvas, int canvasIndex, Vec2 screenSize);
  void Visit(Node& node, const Frame& parent, int canvasIndex, bool isCanvasRoot, Vec2 screenSize);
  void AddOpenList(Dropdown& dropdown, const UiElement& element, int canvasIndex, Vec2 screenSize);

  std::vector<Canvas*> sorted_;
  std::vector<UiCanvasLayout> canvases_;
  std::vector<UiElement> elements_;
  std::vector<UiOpenList> lists_;
};

}  // namespace engine
