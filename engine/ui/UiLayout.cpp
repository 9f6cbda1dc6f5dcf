/*
 * Flattens the node trees of the active canvases into lists of canvases, elements and open
 * dropdown lists. Build orders the canvases, VisitCanvas records which range of the shared lists
 * belongs to each, and Visit walks the nodes depth first, handing down a Frame with the transform,
 * rectangle, opacity and reachability gathered so far. ScreenRectOf repeats the transform part of
 * that walk for a single node without needing a Build, so a change to how Visit places nodes has
 * to be made there too.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// The user-interface components of one node, found in one pass over its components.
struct NodeParts {
  // The first component of a kind wins and later ones are ignored; a kind the node lacks stays
  // null.
  const UiRect* rect = nullptr;
  Image* image = nullptr;
  Label* label = nullptr;
  Selectable* selectable = nullptr;
  const Panel* panel = nullptr;
  const Canvas* canvas = nullptr;
};

NodeParts PartsOf(const Node& node) {
  NodeParts parts;
  for (size_t i = 0; i < node.componentCount(); ++i) {
    // Components outside the interface family give null here. From then on the kind tag alone
    // picks the static_cast, so a class built with the wrong kind would be cast to a type it is
    // not.
    auto* c = dynamic_cast<UiComponent*>(node.componentAt(i));
    if (!c) continue;
    // A canvas counts even when disabled: its subtree belongs to it, not to an outer canvas.
    if (c->uiKind() == UiComponentKind::Canvas) {
      if (!parts.canvas) parts.canvas = static_cast<Canvas*>(c);
      continue;
    }
    // Such a component counts as absent, so another of the same kind further on can take its
    // place.
    if (!c->enabled() || c->IsDestroyRequested()) continue;
    switch (c->uiKind()) {
      case UiComponentKind::Rect:
        if (!parts.rect) parts.rect = static_cast<UiRect*>(c);
        break;
      case UiComponentKind::Image:
        if (!parts.image) parts.image = static_cast<Image*>(c);
        break;
      case UiComponentKind::Label:
        if (!parts.label) parts.label = static_cast<Label*>(c);
        break;
      case UiComponentKind::Control:
        if (!parts.selectable) parts.selectable = static_cast<Selectable*>(c);
        break;
      case UiComponentKind::Panel:
        if (!parts.panel) parts.panel = static_cast<Panel*>(c);
        break;
      case UiComponentKind::Canvas: break;
    }
  }
  return parts;
}

// The sibling indices from the root level down to the node: hierarchy order, compared as words.
std::vector<int> HierarchyPath(const Node& node) {
  // Gathered from the node upward, then reversed so that comparing vectors compares the outermost
  // level first: {0, 2} comes before {0, 2, 1}, and both come before {1}.
  std::vector<int> path;
  for (const Node* n = &node; n; n = n->parentPtr()) path.push_back(n->siblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

// The upright box around the four transformed corners. A 100 by 50 rect turned by 90 degrees at
// scale 1 gives 50 by 100, whereas UiElement::screenRect keeps the unturned size about the centre.
ScreenRect BoundsOf(const Affine2D& toScreen, const LocalRect& rect) {
  const Vec2 corners[4] = {{rect.x, rect.y},
                           {rect.x + rect.width, rect.y},
                           {rect.x + rect.width, rect.y + rect.height},
                           {rect.x, rect.y + rect.height}};
  Vec2 lo = toScreen.TransformPoint(corners[0]);
  Vec2 hi = lo;
  for (const Vec2& corner : corners) {
    const Vec2 p = toScreen.TransformPoint(corner);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

ScreenRect UiElement::screenRect() const {
  const Vec2 centre = toScreen.TransformPoint(rect.center());
  const float width = rect.width * toScreen.scaleX();
  const float height = rect.height * toScreen.scaleY();
  return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// Takes the point back into the element's own space, so a turned element is tested against its
// real outline and not its upright bounds. A transform without an inverse, such as one with a
// scale of 0, contains no point.
bool UiElement::Contains(Vec2 screenPoint) const {
  Affine2D toLocal;
  return toScreen.Inverse(toLocal) && rect.Contains(toLocal.TransformPoint(screenPoint));
}

void UiLayout::Build(World& world, Vec2 screenSize) {
  canvases_.clear();
  elements_.clear();
  lists_.clear();
  sorted_.clear();
  if (const CanvasRegistry* registry = CanvasRegistry::Find(world))
    for (Canvas* canvas : registry->canvases())
      if (canvas->isActiveAndEnabled() && !canvas->IsDestroyRequested()) sorted_.push_back(canvas);

  // The paths are worked out once per canvas here, not in every comparison of the sort.
  std::vector<std::pair<Canvas*, std::vector<int>>> keyed;
  keyed.reserve(sorted_.size());
  for (Canvas* canvas : sorted_) keyed.emplace_back(canvas, HierarchyPath(canvas->node()));
  // Lower sort orders come first and equal ones follow the hierarchy. The position after sorting
  // becomes the canvasIndex stored in elements and lists.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first->sortOrder() != b.first->sortOrder()) return a.first->sortOrder() < b.first->sortOrder();
    return a.second < b.second;
  });
  for (size_t i = 0; i < keyed.size(); ++i) VisitCanvas(*keyed[i].first, static_cast<int>(i), screenSize);
}

void UiLayout::VisitCanvas(Canvas& canvas, int canvasIndex, Vec2 screenSize) {
  UiCanvasLayout layout;
  layout.canvas = &canvas;
  layout.scale = canvas.ScaleFactor(screenSize);
  // All canvases append to the same vectors, so each one owns a half-open range: a canvas that
  // adds 4 elements after 3 existing ones gets 3 to 7.
  layout.firstElement = elements_.size();
  layout.firstList = lists_.size();
  // The walk starts with canvas units scaled to pixels, full opacity and reachable; nodes below
  // can lower the reachability but not restore it.
  const Frame root{Affine2D::Scale(layout.scale, layout.scale), canvas.CanvasRect(screenSize), 1, true};
  Visit(canvas.node(), root, canvasIndex, true, screenSize);
  layout.endElement = elements_.size();
  layout.endList = lists_.size();
  canvases_.push_back(layout);
}

void UiLayout::Visit(Node& node, const Frame& parent, int canvasIndex, bool isCanvasRoot, Vec2 screenSize) {
  // Returning here drops the whole subtree, not just this node.
  if (!node.activeInHierarchy() || node.IsDestroyRequested()) return;
  const NodeParts parts = PartsOf(node);
  Frame own = parent;
  if (!isCanvasRoot) {
    if (parts.canvas) return;  // a canvas of its own, drawn in its own turn
    const UiLocalLayout local = UiRect::Layout(node, parts.rect, parent.rect);
    // The node's own step is applied first and the parent's transform after it, so the order of
    // the factors matters.
    own.toScreen = parent.toScreen * local.toParent;
    own.rect = local.rect;
  }
  if (parts.panel) {
    // Opacities multiply down the tree, so a panel at 0.5 inside another at 0.5 gives 0.25. The
    // change is made to a copy of the parent's frame, so siblings are unaffected.
    own.alpha *= parts.panel->drawAlpha();
    own.reachable = own.reachable && parts.panel->interactable();
  }
  if (parts.image || parts.label || parts.selectable) {
    UiElement element;
    element.node = &node;
    element.toScreen = own.toScreen;
    element.rect = own.rect;
    element.alpha = own.alpha;
    element.reachable = own.reachable;
    element.image = parts.image;
    element.label = parts.label;
    element.selectable = parts.selectable;
    element.canvasIndex = canvasIndex;
    if (parts.selectable) parts.selectable->ApplyStateTint();
    // Added before the children are visited, so a parent precedes its descendants in elements_.
    elements_.push_back(element);
    if (auto* dropdown = dynamic_cast<Dropdown*>(parts.selectable); dropdown && dropdown->isExpanded())
      AddOpenList(*dropdown, element, canvasIndex, screenSize);
  }
  for (size_t i = 0; i < node.childCount(); ++i)
    if (Node* child = node.child(i).get()) Visit(*child, own, canvasIndex, false, screenSize);
}

void UiLayout::AddOpenList(Dropdown& dropdown, const UiElement& element, int canvasIndex, Vec2 screenSize) {
  const size_t count = dropdown.options().size();
  if (count == 0) return;
  // Upright bounds are used, so the list is not turned even when the control is.
  const ScreenRect control = BoundsOf(element.toScreen, element.rect);
  // Item height and font size are in the control's local units; this turns them into pixels.
  const float unit = element.toScreen.scaleY();
  float rowHeight = (dropdown.itemHeight() > 0 ? dropdown.itemHeight() : element.rect.height) * unit;
  float fontSize = dropdown.effectiveItemFontSize() * unit;
  float height = rowHeight * static_cast<float>(count);
  if (height > screenSize.y && screenSize.y > 0) {
    // Too many rows for the screen: shrink them (and their text) so every option fits.
    const float shrink = screenSize.y / height;
    // For example, 20 rows of 60 px need 1200 px; on a screen 900 px high the factor is 0.75 and
    // each row becomes 45 px.
    rowHeight *= shrink;
    fontSize *= shrink;
    height = screenSize.y;
  }
  float top = control.y;  // the list hangs below the control...
  // With y pointing up, a control at 100 and a list 300 high would reach -200, so the top moves to
  // 300 and the list spans 0 to 300.
  if (top - height < 0) top = height;  // ...unless that runs off the bottom of the screen
  UiOpenList list;
  list.dropdown = &dropdown;
  list.area = {control.x, top - height, control.width, height};
  list.fontSize = fontSize;
  list.alpha = element.alpha;
  list.canvasIndex = canvasIndex;
  // The first option is at the top; subtracting i + 1 rows gives the bottom edge of row i.
  for (size_t i = 0; i < count; ++i)
    list.items.push_back({control.x, top - rowHeight * static_cast<float>(i + 1), control.width, rowHeight});
  lists_.push_back(std::move(list));
}

// Gives no value when the node has no canvas at or above it, or when the nearest one is disabled.
// Whether the node is active is not checked, so a hidden node still gets a rectangle.
std::optional<ScreenRect> UiLayout::ScreenRectOf(const Node& node, Vec2 screenSize) {
  std::vector<const Node*> chain;
  const Canvas* canvas = nullptr;
  for (const Node* n = &node; n && !canvas; n = n->parentPtr()) {
    chain.push_back(n);
    canvas = n->GetComponent<Canvas>().get();
  }
  if (!canvas || !canvas->enabled()) return std::nullopt;
  const float scale = canvas->ScaleFactor(screenSize);
  Affine2D toScreen = Affine2D::Scale(scale, scale);
  LocalRect rect = canvas->CanvasRect(screenSize);
  // chain.back() is the canvas node; walk down from just below it.
  for (auto it = std::next(chain.rbegin()); it != chain.rend(); ++it) {
    const UiLocalLayout local = UiRect::Layout(**it, (*it)->GetComponent<UiRect>().get(), rect);
    toScreen = toScreen * local.toParent;
    rect = local.rect;
  }
  return BoundsOf(toScreen, rect);
}

}  // namespace engine
