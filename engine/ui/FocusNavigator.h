#pragma once
// FocusNavigator: menus by keyboard and gamepad. The UiSystem runs it each frame after the
// pointers, so the mouse and touches keep working beside it and never move or drop the focus.
//
// The controls that can take the focus are those a press at their centre would reach now (so a
// dialog's backdrop keeps the screen under it out of reach), that are interactable and that a
// FocusGroup admits (see FocusGroup.h). While there are none, nothing is read and every key
// stays a game tap.
//
//   Up, Down, Left, Right (arrows or the d-pad)   the first one moves the focus onto the first
//       control in layout order; then each moves it to the nearest control on that side: those
//       in the same column (or row) first, then the nearest along the direction, then the
//       nearest across it, then layout order; nothing on that side: it stays.
//   Enter, keypad Enter, Space, gamepad A         clicks the focused control (a switch toggles,
//       a drop-down opens its list); with nothing focused, focuses the first control.
//   In an open drop-down list                     Up and Down move along the rows (starting at
//       the chosen one), the press keys choose the row and close the list.
//
// A focused control that a dialog covers loses the focus and gets it back when the dialog goes.
// The keys it acts on are taken from the game (Input::TakeKeyPress), like a clicked press.
// Escape and gamepad B are left to the screens (the game's BackKey), which go back.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Selectable;
class Dropdown;

class FocusNavigator {
 public:
  enum class Command { Up, Down, Left, Right, Press };
  // What a press at a screen point would reach (the UiSystem's hit test).
  using ControlAt = std::function<Selectable*(Vec2)>;

  // This frame's navigation command, if a navigation key or button went down, without acting.
  static std::optional<Command> CommandOf(const Input& input);
  // Applies this frame's command to `layout` and takes the presses it used.
  void Process(const UiLayout& layout, const ControlAt& controlAt, Input& input);

  // The focused control (none while nothing is focused or it left the screen).
  Ref<Selectable> focused() const { return focused_; }
  // The focused row of the focused drop-down's open list; -1 when no list is open.
  int focusedRow() const { return row_; }
  // Nothing focused and no focus to give back: a frame without navigation keys can be skipped.
  bool idle() const { return !focused_ && !covered_; }
  // Puts the focus on `control` (none: no focus), e.g. to start a menu on a given button.
  void Focus(Ref<Selectable> control);
  // Puts the focus on a control that takes the keys to itself (a text field being edited); the
  // control focused before gets the focus back once it is in reach again (as under a dialog).
  void FocusTyping(Ref<Selectable> control);

 private:
  // The controls that can take the focus now, in layout order.
  static std::vector<const UiElement*> Candidates(const UiLayout& layout, const ControlAt& controlAt);
  static const UiElement* Find(const std::vector<const UiElement*>& candidates, const Selectable* control);
  static const UiElement* Nearest(const std::vector<const UiElement*>& candidates, const UiElement& from,
                                  Command direction);
  // Handles the command while a drop-down list is open; false when no list is open.
  bool ProcessOpenList(const UiLayout& layout, Command command);
  void Apply(const std::vector<const UiElement*>& candidates, Command command);
  static void Take(Input& input);

  Ref<Selectable> focused_;
  Ref<Selectable> covered_;  // the focus a dialog covered, given back when it closes
  int row_ = -1;
};

}  // namespace engine
