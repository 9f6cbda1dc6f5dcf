/*
 * Turns at most one navigation command per frame into a focus move, a click or a step in an open
 * drop-down list. Process drives it: an open list gets the command first and ends the frame's
 * work; otherwise the controls in reach are worked out, the focus is set aside or given back to
 * match, and only then is the command applied. Between frames only focused_, covered_ and row_ are
 * kept; the element pointers belong to the layout passed in and are not stored.
 */
#include "engine/ui/FocusNavigator.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Node.h"
#include "engine/input/KeyCodes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// Either the key or the button triggers the command. A row holds one key, so Press needs three
// rows and repeats button A.
struct Binding {
  FocusNavigator::Command command;
  KeyCode key;
  GamepadButton button;
};

// Keypad Enter and Return press alike; Space too.
constexpr Binding kBindings[] = {
    {FocusNavigator::Command::Up, keys::kUp, GamepadButton::DpadUp},
    {FocusNavigator::Command::Down, keys::kDown, GamepadButton::DpadDown},
    {FocusNavigator::Command::Left, keys::kLeft, GamepadButton::DpadLeft},
    {FocusNavigator::Command::Right, keys::kRight, GamepadButton::DpadRight},
    {FocusNavigator::Command::Press, keys::kReturn, GamepadButton::A},
    {FocusNavigator::Command::Press, keys::kKeypadEnter, GamepadButton::A},
    {FocusNavigator::Command::Press, keys::kSpace, GamepadButton::A},
};

Vec2 DirectionOf(FocusNavigator::Command command) {
  switch (command) {
    case FocusNavigator::Command::Up: return {0, 1};  // screen pixels grow upwards
    case FocusNavigator::Command::Down: return {0, -1};
    case FocusNavigator::Command::Left: return {-1, 0};
    case FocusNavigator::Command::Right: return {1, 0};
    case FocusNavigator::Command::Press: break;
  }
  // Press has no direction. With a zero vector Nearest would find nothing, as every distance along
  // it is 0.
  return {0, 0};
}

Vec2 CentreOf(const UiElement& element) {
  const ScreenRect rect = element.screenRect();
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Whether two rectangles share a stretch across the direction (a column for up and down, a row for
// left and right): such a neighbour comes before one off to the side.
bool SideBySide(const ScreenRect& a, const ScreenRect& b, Vec2 dir) {
  // Strict comparisons: edges that merely touch do not count. Spans 0 to 100 and 100 to 200 share
  // no column, because 100 < 100 fails.
  if (dir.x == 0) return a.x < b.x + b.width && b.x < a.x + a.width;
  return a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::optional<FocusNavigator::Command> FocusNavigator::CommandOf(const Input& input) {
  // Table order settles ties: with Up and Space down in the same frame, Up wins.
  for (const Binding& binding : kBindings)
    if (input.GetKeyDown(binding.key) || input.GetGamepadButtonDown(binding.button)) return binding.command;
  return std::nullopt;
}

void FocusNavigator::Focus(Ref<Selectable> control) {
  focused_ = control;
  // A row number only has meaning for the list it was set for, so it never outlives a focus change
  // made here.
  row_ = -1;
}

void FocusNavigator::FocusTyping(Ref<Selectable> control) {
  // Repeated calls for the same field change nothing.
  if (focused_ == control) return;
  // A control already waiting is kept: going from a button to field A and then to field B still
  // remembers the button, not field A.
  if (focused_ && focused_->isActiveAndEnabled() && !covered_) covered_ = focused_;
  Focus(control);
}

void FocusNavigator::Process(const UiLayout& layout, const ControlAt& controlAt, Input& input) {
  const std::optional<Command> command = CommandOf(input);
  // Runs even without a command, to keep row_ in step with the open list. Left stands in for
  // "none" because a list ignores it.
  if (ProcessOpenList(layout, command.value_or(Command::Left))) {
    // Left and Right are taken too, though they do nothing in a list.
    if (command) Take(input);
    return;
  }
  const auto candidates = Candidates(layout, controlAt);
  if (focused_ && !Find(candidates, focused_.get())) {
    // Still there but out of reach (a dialog over it): it gets the focus back when it is in reach.
    if (focused_->isActiveAndEnabled()) covered_ = focused_;
    Focus(nullptr);
  }
  // Comes after the check above, so a focus lost to a dialog this frame is not in the candidates
  // and stays put aside. A restored control can act on this same frame's command.
  if (!focused_ && covered_ && Find(candidates, covered_.get())) {
    focused_ = covered_;
    covered_ = nullptr;
  }
  if (covered_ && !covered_->isActiveAndEnabled()) covered_ = nullptr;
  // The bookkeeping above has to run on frames without a command as well, so this exit comes after
  // it.
  if (candidates.empty() || !command) return;
  Take(input);
  Apply(candidates, *command);
}

bool FocusNavigator::ProcessOpenList(const UiLayout& layout, Command command) {
  const UiOpenList* open = nullptr;
  // The focused drop-down's list wins; failing that, the first open one.
  for (const UiOpenList& list : layout.openLists())
    if (!open || list.dropdown == focused_.get()) open = &list;
  if (!open) {
    row_ = -1;
    return false;
  }
  Dropdown& dropdown = *open->dropdown;
  const int rows = static_cast<int>(open->items.size());
  if (focused_.get() != &dropdown || row_ < 0 || row_ >= rows) {
    focused_ = &dropdown;  // a list the mouse opened takes the focus too
    // Starts at the chosen row, or at row 0 if the value is out of range, such as -1 or 7 in a
    // list of 5.
    row_ = dropdown.value() >= 0 && dropdown.value() < rows ? dropdown.value() : 0;
  }
  // An empty list still counts as open, so the controls behind it get no command.
  if (rows == 0) return true;
  if (command == Command::Up && row_ > 0) --row_;
  if (command == Command::Down && row_ + 1 < rows) ++row_;
  if (command == Command::Press) {
    const int chosen = row_;
    // Cleared before the call, so anything ChooseItem sets off already reads -1 from focusedRow().
    row_ = -1;
    dropdown.ChooseItem(chosen);
  }
  return true;
}

void FocusNavigator::Apply(const std::vector<const UiElement*>& candidates, Command command) {
  // The caller guarantees that candidates is not empty; front() below relies on it.
  const UiElement* current = Find(candidates, focused_.get());
  if (!current) {
    Focus(candidates.front()->selectable);
    return;
  }
  if (command == Command::Press) {
    // focused_ is read again after the click, since a handler may move or clear the focus; the
    // cast of a null pointer simply gives null.
    focused_->Click();
    // A drop-down that opened shows its focused row from this frame on.
    if (auto* dropdown = dynamic_cast<Dropdown*>(focused_.get()); dropdown && dropdown->isExpanded()) {
      const int rows = static_cast<int>(dropdown->options().size());
      row_ = dropdown->value() >= 0 && dropdown->value() < rows ? dropdown->value() : 0;
    }
    return;
  }
  if (const UiElement* next = Nearest(candidates, *current, command)) Focus(next->selectable);
}

std::vector<const UiElement*> FocusNavigator::Candidates(const UiLayout& layout, const ControlAt& controlAt) {
  std::vector<const UiElement*> candidates;
  for (const UiElement& element : layout.elements()) {
    Selectable* control = element.selectable;
    if (!control || !element.reachable || !control->interactable() || !control->isActiveAndEnabled()) continue;
    if (!FocusGroup::Admits(*element.node)) continue;
    if (controlAt(CentreOf(element)) != control) continue;
    candidates.push_back(&element);
  }
  return candidates;
}

const UiElement* FocusNavigator::Find(const std::vector<const UiElement*>& candidates, const Selectable* control) {
  if (!control) return nullptr;
  for (const UiElement* element : candidates)
    if (element->selectable == control) return element;
  return nullptr;
}

const UiElement* FocusNavigator::Nearest(const std::vector<const UiElement*>& candidates, const UiElement& from,
                                         Command direction) {
  const Vec2 dir = DirectionOf(direction);
  const Vec2 origin = CentreOf(from);
  const ScreenRect fromRect = from.screenRect();
  const UiElement* best = nullptr;
  std::tuple<bool, float, float> bestScore{true, std::numeric_limits<float>::max(), 0};
  for (const UiElement* element : candidates) {
    if (element == &from) continue;
    const Vec2 d = CentreOf(*element) - origin;
    // Projection onto the direction, and below it the sideways offset. For Down, (0, -1), a centre
    // offset of (30, -200) gives along 200 and across 30.
    const float along = d.x * dir.x + d.y * dir.y;
    if (along < 1) continue;  // not on that side
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    const std::tuple<bool, float, float> score{!SideBySide(fromRect, element->screenRect(), dir), along, across};
    // Tuples compare left to right and false sorts before true, so a control in the same column
    // 300 pixels away beats one off to the side at 100. The strict comparison leaves full ties to
    // the earlier element.
    if (!best || score < bestScore) {
      best = element;
      bestScore = score;
    }
  }
  return best;
}

void FocusNavigator::Take(Input& input) {
  // Takes every bound press of the frame, not just the one that chose the command, so a second key
  // pressed with it does not reach the game.
  for (const Binding& binding : kBindings) {
    if (input.GetKeyDown(binding.key)) input.TakeKeyPress(binding.key);
    if (input.GetGamepadButtonDown(binding.button)) input.TakeGamepadPress(binding.button);
  }
}

}  // namespace engine
