#pragma once
// The user-interface service: turns pointer presses into clicks on the controls of every active
// canvas, and lists what the canvases draw.
//
// Each frame the Engine calls ProcessInput once, after the backend has filled Input and before
// the components update, and the backend calls Collect when it presents the frame.
//
// Pointers: every touch of the frame is a pointer; the mouse is the touch kMouseFingerId.
//   - A press (phase Began) goes to the top-most element under it that takes presses: canvases
//     from the highest sort order down, inside a canvas the element drawn last first. Elements
//     that take presses are controls (Button, Toggle, Dropdown) that are enabled, interactable
//     and under no panel with interactable off, and Images with raycastTarget (a press on such
//     an image inside a control counts for the control; elsewhere it is just caught).
//   - A press that reaches a control or a raycast image is taken from the game with
//     Input::TakePointerPress, so it is not also a game tap.
//   - The click happens on release (phase Ended) over the same control that was pressed; the
//     control shows its pressed tint in between. A release elsewhere, a cancelled touch, or a
//     control that stopped being interactable or active in between, gives no click.
//   - While a drop-down list is open, a press on one of its rows chooses that row on release; a
//     press on the drop-down itself closes it on release; any other press closes every open list
//     at once and is taken, reaching nothing else.
//
// Hover: once the mouse moves, the control under it is hovered (Selectable::SetHovered), updated
// in ProcessInput; the one hovered before stops being. A mouse press or release ends the hover
// until the mouse moves again.
//
// Collect lists, in draw order (see UiLayout.h), one quad per Image and one text per Label, and
// the rows of open drop-down lists; nodes are named as in the scene. An image with a slice border
// carries it (in screen pixels too) for the backend to draw in nine pieces. A focused control's
// graphic is preceded by its focus ring, a quad named "<node>/Focus".
//
// A screen is nodes under a Canvas, each placed by a UiRect, e.g. a pause button in the top
// right corner:
//   auto canvas = world.CreateNode("IngameCanvas");
//   canvas->AddComponent<Canvas>();                       // 1080 x 1920 reference layout
//   auto pause = world.CreateNode("btnPause", canvas.get());
//   pause->AddComponent<UiRect>()->Place({1, 1}, {1, 1}, {-30, -30}, {120, 120});
//   pause->AddComponent<Image>(pauseSprite);
//   pause->AddComponent<Button>()->onClick.Join(ingameUi, &IngameUI::OnPauseClick);

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/FixedAdvanceTextMeasurer.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class World;
class Input;
class TextMeasurer;
class Node;
class Selectable;
class Dropdown;
struct Touch;

class UiSystem {
 public:
  static constexpr const char* kFocusRingSuffix = "/Focus";

  UiSystem() = default;

  void ProcessInput(World& world, Input& input, Vec2 screenSize);
  // Fills `out` (cleared first, storage reused). Labels that wrap or shrink to fit are laid out
  // with `measurer` (the backend's fonts); without one, with a FixedAdvanceTextMeasurer.
  void Collect(World& world, Vec2 screenSize, UiDrawList& out);
  void Collect(World& world, Vec2 screenSize, TextMeasurer& measurer, UiDrawList& out);

  // The control a press at this screen point would reach now, or none.
  Ref<Selectable> ControlAt(World& world, Vec2 screenPoint, Vec2 screenSize);
  // Where a node under a canvas lies on screen (see UiLayout::ScreenRectOf).
  static std::optional<ScreenRect> ScreenRectOf(const Node& node, Vec2 screenSize) {
    return UiLayout::ScreenRectOf(node, screenSize);
  }

  // Menus by keyboard and gamepad (see FocusNavigator.h); Collect frames the focused control.
  FocusNavigator& focus() { return focus_; }
  const FocusNavigator& focus() const { return focus_; }

  // Pointers that pressed a control or a list row and have not been released yet.
  size_t heldPointerCount() const { return presses_.size(); }

 private:
  // What a press at a point reaches.
  enum class HitKind { None, Control, ListRow, Caught };
  struct Hit {
    HitKind kind = HitKind::None;
    Selectable* control = nullptr;
    Dropdown* list = nullptr;
    int row = -1;
  };
  struct Press {
    int fingerId = 0;
    Ref<Selectable> control;
    Ref<Dropdown> list;
    int row = -1;
  };

  // A row of an open list, or the drop-down control whose list is open.
  static bool IsOnOpenList(const Hit& hit);
  Hit HitTest(Vec2 point) const;
  Hit HitTestCanvas(size_t canvas, Vec2 point) const;
  void OnPress(const Touch& touch, Input& input);
  void OnRelease(const Touch& touch, bool click);
  void ForgetVanishedPointers(const Input& input);
  void CloseOpenLists();
  void UpdateHover(const Input& input);
  // The control on the screen that wants the keyboard to itself (see Selectable::takesKeys).
  Selectable* KeyTaker() const;
  // The ring drawn under a focused control's graphic: the graphic grown on every side.
  static UiQuad FocusRing(const Selectable& control, const UiQuad& graphic, float unit, float alpha);
  // The look of the focus: a frame around the focused control or list row, drawn over its
  // background and under its text.
  static void AddFocusFrame(UiDrawList& out, const ScreenRect& box, float alpha, const std::string& nodeName);

  UiLayout layout_;
  std::vector<Press> presses_;
  Ref<Selectable> hovered_;
  Vec2 lastMouse_;
  bool mouseHovers_ = false;
  FixedAdvanceTextMeasurer fixedAdvance_;
  FocusNavigator focus_;
};

}  // namespace engine
