#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextFitter.h"

namespace engine {
namespace {

// Multiplies instead of replacing, so a colour's own alpha counts: 0.5 on a panel at 0.5 gives
// 0.25.
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

bool IsPressable(const UiElement& element) {
  return element.reachable && element.selectable && element.selectable->interactable();
}

// The control a raycast image belongs to: the nearest control at or above its node, within the
// same canvas, that can take presses.
Selectable* OwningControl(const std::vector<UiElement>& elements, size_t canvasFirst, size_t index) {
  const Node* node = elements[index].node;
  // Elements are stored depth first, so walking back from the image meets its nearest ancestor
  // first. Starting at index + 1 makes the first pass test the element itself, and decrementing
  // inside the condition keeps the unsigned index from wrapping when canvasFirst is 0.
  for (size_t i = index + 1; i-- > canvasFirst;) {
    const UiElement& candidate = elements[i];
    // The nearest control decides: if it cannot take presses the answer is null, and the search
    // does not climb to a control further up.
    if (candidate.selectable && (candidate.node == node || node->IsChildOf(*candidate.node)))
      return IsPressable(candidate) ? candidate.selectable : nullptr;
  }
  return nullptr;
}

}  // namespace

void UiSystem::ProcessInput(World& world, Input& input, Vec2 screenSize) {
  layout_.Build(world, screenSize);
  ForgetVanishedPointers(input);
  UpdateHover(input);
  for (const Touch& touch : input.touches()) {
    switch (touch.phase) {
      case TouchPhase::Began: OnPress(touch, input); break;
      case TouchPhase::Ended: OnRelease(touch, true); break;
      case TouchPhase::Canceled: OnRelease(touch, false); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: break;
    }
  }
  // A text field being edited has the keys to itself: it types, and the focus stays on it.
  if (Selectable* taker = KeyTaker()) {
    focus_.FocusTyping(taker);
    taker->TakeKeys(input);
    return;
  }
  // The pointers may have opened or closed something: the focus looks at the screen as it is now.
  if (!FocusNavigator::CommandOf(input) && focus_.idle()) return;
  layout_.Build(world, screenSize);
  focus_.Process(
      layout_,
      [this](Vec2 point) -> Selectable* {
        const Hit hit = HitTest(point);
        return hit.kind == HitKind::Control ? hit.control : nullptr;
      },
      input);
}

Selectable* UiSystem::KeyTaker() const {
  for (const UiElement& element : layout_.elements())
    if (element.selectable && element.selectable->takesKeys()) return element.selectable;
  return nullptr;
}

void UiSystem::AddFocusFrame(UiDrawList& out, const ScreenRect& box, float alpha, const std::string& nodeName) {
  constexpr Color kFocusColor{1.f, 0.82f, 0.25f, 1.f};
  // Six percent of the shorter side, but at least 3 pixels: a 200 x 100 box gets 6, a 40 x 40 box
  // gets 3 instead of 2.4.
  const float t = std::max(3.f, std::min(box.width, box.height) * 0.06f);  // line thickness
  const Color color = WithAlpha(kFocusColor, alpha);
  const std::string name = nodeName + "/Focus";
  // The first two strips reach t past the box at both ends and so fill the corners; the other two
  // span only its height. No strips overlap, so a translucent frame has no darker corners.
  out.AddQuad({{box.x - t, box.y - t, box.width + 2 * t, t}, 0, color, nullptr, name, {}, {}});
  out.AddQuad({{box.x - t, box.y + box.height, box.width + 2 * t, t}, 0, color, nullptr, name, {}, {}});
  out.AddQuad({{box.x - t, box.y, t, box.height}, 0, color, nullptr, name, {}, {}});
  out.AddQuad({{box.x + box.width, box.y, t, box.height}, 0, color, nullptr, name, {}, {}});
}

void UiSystem::Collect(World& world, Vec2 screenSize, UiDrawList& out) {
  Collect(world, screenSize, fixedAdvance_, out);
}

void UiSystem::Collect(World& world, Vec2 screenSize, TextMeasurer& measurer, UiDrawList& out) {
  out.Clear();
  layout_.Build(world, screenSize);
  const auto& elements = layout_.elements();
  for (const UiCanvasLayout& canvas : layout_.canvases()) {
    for (size_t i = canvas.firstElement; i < canvas.endElement; ++i) {
      const UiElement& element = elements[i];
      const float rotation = element.toScreen.rotationDegrees();
      if (const Image* image = element.image) {
        UiQuad quad;
        quad.rect = element.screenRect();
        quad.rotationDegrees = rotation;
        quad.color = WithAlpha(image->tintedColor(), element.alpha);
        quad.sprite = image->sprite();
        quad.nodeName = element.node->name();
        if (quad.sprite && !image->sliceBorder().empty()) {
          quad.spriteBorder = image->sliceBorder();
          // One factor serves all four sides: a borderScale of 1.5 at 2 pixels per unit scales the
          // border by 3.
          quad.screenBorder = image->sliceBorder().Scaled(image->borderScale() * element.toScreen.scaleY());
        }
        // The ring is a grown copy of the graphic, so it has to be added first or it would cover
        // it, and it must be copied before quad is moved away below. The control and its target
        // image must be on the same element for this test to pass.
        if (element.selectable && element.selectable->isFocused() && element.selectable->targetGraphic().get() == image)
          out.AddQuad(FocusRing(*element.selectable, quad, element.toScreen.scaleY(), element.alpha));
        out.AddQuad(std::move(quad));
      }
      // When the focus is on a row of an open list, focusedRow is 0 or more and the frame goes
      // around that row in the list loop instead.
      if (element.selectable && element.selectable == focus_.focused().get() && focus_.focusedRow() < 0)
        AddFocusFrame(out, element.screenRect(), element.alpha, element.node->name());
      if (const Label* label = element.label) {
        UiText text;
        text.text = label->text();
        text.box = element.screenRect();
        text.rotationDegrees = rotation;
        text.fontSize = label->fontSize() * element.toScreen.scaleY();
        // With Overflow the text keeps its scaled size and gets no line breaks here; the other
        // modes take both the lines and the final font size from the fit.
        if (label->overflow() != TextOverflow::Overflow) {
          const FittedText& fitted =
              label->FitInto(text.box.width, text.box.height, element.toScreen.scaleY(), measurer);
          text.lines = fitted.lines;
          text.fontSize = fitted.fontSize;
        }
        text.color = WithAlpha(label->color(), element.alpha);
        text.align = label->align();
        text.verticalAlign = label->verticalAlign();
        text.bold = label->bold();
        text.nodeName = element.node->name();
        out.AddText(std::move(text));
      }
    }
    // Lists come before the next canvas's elements, so a canvas with a higher sort order still
    // covers them.
    for (size_t l = canvas.firstList; l < canvas.endList; ++l) {
      const UiOpenList& list = layout_.openLists()[l];
      const Dropdown& dropdown = *list.dropdown;
      const std::string& name = dropdown.node().name();
      out.AddQuad({list.area, 0, WithAlpha(dropdown.listColor(), list.alpha), nullptr, name + "/List", {}, {}});
      for (size_t row = 0; row < list.items.size(); ++row) {
        const std::string rowName = name + "/Item " + std::to_string(row);
        // A value that matches no row, such as -1, leaves every row in the plain item colour.
        const bool chosen = static_cast<int>(row) == dropdown.value();
        const Color fill = chosen ? dropdown.selectedItemColor() : dropdown.itemColor();
        // A hairline of the list colour between rows keeps them apart.
        ScreenRect box = list.items[row];
        // A 60-pixel row gives up 2 pixels and a 20-pixel row 1, half at each edge. Only the fill
        // shrinks; box keeps its full height for the focus frame and the text.
        const float gap = std::min(2.f, box.height * 0.05f);
        out.AddQuad({{box.x, box.y + gap / 2, box.width, box.height - gap}, 0, WithAlpha(fill, list.alpha), nullptr,
                     rowName, {}, {}});
        if (&dropdown == focus_.focused().get() && static_cast<int>(row) == focus_.focusedRow())
          AddFocusFrame(out, box, list.alpha, rowName);
        UiText text;
        text.text = dropdown.options()[row];
        text.box = box;
        // A row too long for the list's width shrinks to fit it (down to a third of the size).
        const float margin = std::min(box.width * 0.1f, list.fontSize);
        // The margin is a tenth of the row's width, at most one font size: a 400-pixel row at size
        // 30 leaves 370 pixels for text, which may shrink to size 10.
        FittedText fitted = TextFitter(measurer).ShrinkToFit(text.text, box.width - margin, list.fontSize,
                                                             list.fontSize / 3, false);
        text.lines = std::move(fitted.lines);
        text.fontSize = fitted.fontSize;
        text.color = WithAlpha(dropdown.itemTextColor(), list.alpha);
        text.nodeName = rowName;
        out.AddText(std::move(text));
      }
    }
  }
}

UiQuad UiSystem::FocusRing(const Selectable& control, const UiQuad& graphic, float unit, float alpha) {
  // The ring width is given in canvas units: 4 at 2 pixels per unit adds 8 pixels on each side, so
  // a 100 x 50 graphic gets a 116 x 66 ring.
  const float grow = control.focusRingWidth() * unit;
  UiQuad ring = graphic;
  ring.rect = {graphic.rect.x - grow, graphic.rect.y - grow, graphic.rect.width + 2 * grow,
               graphic.rect.height + 2 * grow};
  ring.color = WithAlpha(control.focusColor(), alpha);
  // Widening the border by the same amount keeps its inner edge in line with the graphic's: a
  // 20-pixel border grown by 8 starts 8 pixels further out and is 28 wide.
  if (!ring.spriteBorder.empty()) {
    ring.screenBorder = {ring.screenBorder.left + grow, ring.screenBorder.bottom + grow, ring.screenBorder.right + grow,
                         ring.screenBorder.top + grow};
  }
  ring.nodeName = graphic.nodeName + kFocusRingSuffix;
  return ring;
}

void UiSystem::UpdateHover(const Input& input) {
  Selectable* now = nullptr;
  const Vec2 mouse = input.mousePosition();
  // The mouse hovers once it moves; a press or release of it ends that until it moves again
  // (a click leaves the control in its plain colour, as a tap does).
  if (mouse.x != lastMouse_.x || mouse.y != lastMouse_.y) mouseHovers_ = true;
  lastMouse_ = mouse;
  // Runs after the movement check, so a mouse that moves and is pressed in the same frame does not
  // hover.
  for (const Touch& touch : input.touches())
    if (touch.fingerId == Input::kMouseFingerId && touch.phase != TouchPhase::Moved &&
        touch.phase != TouchPhase::Stationary)
      mouseHovers_ = false;
  if (mouseHovers_) {
    const Hit hit = HitTest(mouse);
    if (hit.kind == HitKind::Control) now = hit.control;
  }
  // A control destroyed since the last frame reads as null here and is skipped. If nothing is
  // hovered now, the old control is still told to stop.
  if (Selectable* before = hovered_.get(); before && before != now) before->SetHovered(false);
  if (now) now->SetHovered(true);
  hovered_ = now;
}

// A list row counts as its drop-down and a caught point as no control. The call rebuilds layout_,
// so references into the earlier layout must not be kept across it.
Ref<Selectable> UiSystem::ControlAt(World& world, Vec2 screenPoint, Vec2 screenSize) {
  layout_.Build(world, screenSize);
  const Hit hit = HitTest(screenPoint);
  if (hit.kind == HitKind::Control) return hit.control;
  if (hit.kind == HitKind::ListRow) return static_cast<Selectable*>(hit.list);
  return nullptr;
}

UiSystem::Hit UiSystem::HitTest(Vec2 point) const {
  const auto& canvases = layout_.canvases();
  // Goes backwards through the draw order, top canvas first. A caught point also ends the search,
  // so an image can shield the canvases below it.
  for (size_t c = canvases.size(); c-- > 0;) {
    const Hit hit = HitTestCanvas(c, point);
    if (hit.kind != HitKind::None) return hit;
  }
  return {};
}

UiSystem::Hit UiSystem::HitTestCanvas(size_t canvasIndex, Vec2 point) const {
  const UiCanvasLayout& canvas = layout_.canvases()[canvasIndex];
  // Open lists lie over everything else of their canvas.
  for (size_t l = canvas.endList; l-- > canvas.firstList;) {
    const UiOpenList& list = layout_.openLists()[l];
    // Only the rows are tested; a point in the list's area outside them goes on to the elements.
    for (size_t row = 0; row < list.items.size(); ++row)
      if (list.items[row].Contains(point)) return {HitKind::ListRow, nullptr, list.dropdown, static_cast<int>(row)};
  }
  const auto& elements = layout_.elements();
  for (size_t i = canvas.endElement; i-- > canvas.firstElement;) {
    const UiElement& element = elements[i];
    const bool catches = element.image && element.image->raycastTarget();
    if (!IsPressable(element) && !catches) continue;
    if (!element.Contains(point)) continue;
    if (IsPressable(element)) return {HitKind::Control, element.selectable, nullptr, -1};
    // An icon drawn over a button hands its press to the button. Without such an owner the image
    // still stops the search, so nothing beneath it is reached.
    if (Selectable* owner = OwningControl(elements, canvas.firstElement, i))
      return {HitKind::Control, owner, nullptr, -1};
    return {HitKind::Caught, nullptr, nullptr, -1};
  }
  return {};
}

bool UiSystem::IsOnOpenList(const Hit& hit) {
  if (hit.kind == HitKind::ListRow) return true;
  // Hits of kind None or Caught carry a null control, for which dynamic_cast simply gives null.
  auto* dropdown = dynamic_cast<Dropdown*>(hit.control);
  return hit.kind == HitKind::Control && dropdown && dropdown->isExpanded();
}

void UiSystem::OnPress(const Touch& touch, Input& input) {
  // A finger pressing again without a release first (a lost Ended) drops its old press.
  OnRelease(touch, false);
  const Hit hit = HitTest(touch.position);
  if (!layout_.openLists().empty() && !IsOnOpenList(hit)) {
    // Like a modal backdrop: the press only closes the lists.
    CloseOpenLists();
    // No Press is recorded, so the later release of this finger does nothing.
    input.TakePointerPress(touch.fingerId);
    return;
  }
  if (hit.kind == HitKind::None) return;
  // Taken before the kind is examined, so a press on a plain raycast image is kept from the game
  // too, although no Press is stored for it.
  input.TakePointerPress(touch.fingerId);
  if (hit.kind == HitKind::Caught) return;
  Press press;
  press.fingerId = touch.fingerId;
  if (hit.kind == HitKind::ListRow) {
    // The control stays null for a row press, which is how OnRelease tells the two kinds apart.
    press.list = hit.list;
    press.row = hit.row;
  } else {
    press.control = hit.control;
    hit.control->BeginPress();
  }
  presses_.push_back(std::move(press));
}

void UiSystem::OnRelease(const Touch& touch, bool click) {
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.fingerId == touch.fingerId; });
  if (it == presses_.end()) return;
  // Copied because erase invalidates the iterator, while the press is still needed below.
  const Press press = *it;
  presses_.erase(it);
  // Runs for cancelled touches as well, so the control does not stay pressed when no click
  // follows.
  if (Selectable* control = press.control.get()) control->EndPress();
  if (!click) return;
  const Hit hit = HitTest(touch.position);
  // The list and the row must both match: pressing row 1 and letting go on row 2 chooses nothing.
  // isExpanded is asked again because the layout may still show a list that an earlier touch
  // closed.
  if (press.control && hit.kind == HitKind::Control && hit.control == press.control.get()) {
    press.control->Click();
  } else if (press.list && hit.kind == HitKind::ListRow && hit.list == press.list.get() && hit.row == press.row &&
             press.list->isExpanded()) {
    press.list->ChooseItem(press.row);
  }
}

void UiSystem::ForgetVanishedPointers(const Input& input) {
  // The predicate also ends the press; erase_if applies it once per element, so EndPress is called
  // once for each dropped control. A touch in phase Ended or Canceled still counts as present and
  // is left to OnRelease.
  std::erase_if(presses_, [&](const Press& press) {
    const auto& touches = input.touches();
    const bool present = std::any_of(touches.begin(), touches.end(),
                                     [&](const Touch& t) { return t.fingerId == press.fingerId; });
    if (!present)
      if (Selectable* control = press.control.get()) control->EndPress();
    return !present;
  });
}

void UiSystem::CloseOpenLists() {
  // Hides the lists known to the current layout, which keeps their rows until the next Build.
  for (const UiOpenList& list : layout_.openLists()) list.dropdown->Hide();
}

}  // namespace engine
