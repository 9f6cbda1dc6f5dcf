#pragma once
// A drop-down list: the control shows the chosen option in its caption label; a click opens the
// list of all options below it (above everything else of its canvas), and a click on an option
// chooses it and closes the list. A press anywhere else while the list is open closes it and is
// taken (it reaches neither the controls underneath nor the game).
//
// The list is drawn by the UiSystem from the options, not built from nodes: one row per option,
// itemHeight canvas units high (0: the control's own height) and as wide as the control. When
// the rows would run off the bottom of the screen the list moves up; when they cannot fit at all
// they shrink to fit the screen, so every option stays reachable without scrolling. A row whose
// text is wider than the list shrinks its text to fit (down to a third of the size). In the draw
// list the list background is named "<node name>/List" and the rows "<node name>/Item <index>"
// (a quad and a text each).
//
// value is the index of the chosen option, -1 while there are no options. onValueChanged(index)
// is raised when the value changes through a choice or SetValue, not through
// SetValueWithoutNotify; choosing the option already chosen changes nothing.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Label;

class Dropdown final : public Selectable {
 public:
  Dropdown() = default;
  explicit Dropdown(std::vector<std::string> options);

  const std::vector<std::string>& options() const { return options_; }
  // Replaces the options; the value is kept when still in range, else moved to the last option
  // (or -1 when there are none), without notifying.
  void SetOptions(std::vector<std::string> options);
  void AddOption(std::string option);
  void ClearOptions() { SetOptions({}); }

  int value() const { return value_; }
  // An index out of range is refused with a warning naming the range; the value stays.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The chosen option's text, empty when there is none.
  std::string selectedText() const;

  // The label that shows the chosen option (none: nothing shows it).
  void SetCaptionLabel(Ref<Label> label);
  Ref<Label> captionLabel() const { return caption_; }

  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }

  // --- how the open list looks ----------------------------------------------------------------
  float itemHeight() const { return itemHeight_; }
  void SetItemHeight(float height) { itemHeight_ = height > 0 ? height : 0; }
  // 0: the caption label's font size (or the default label size without a caption).
  float itemFontSize() const { return itemFontSize_; }
  void SetItemFontSize(float size) { itemFontSize_ = size > 0 ? size : 0; }
  Color listColor() const { return listColor_; }
  void SetListColor(Color c) { listColor_ = c; }
  Color itemColor() const { return itemColor_; }
  void SetItemColor(Color c) { itemColor_ = c; }
  Color selectedItemColor() const { return selectedItemColor_; }
  void SetSelectedItemColor(Color c) { selectedItemColor_ = c; }
  Color itemTextColor() const { return itemTextColor_; }
  void SetItemTextColor(Color c) { itemTextColor_ = c; }
  // The font size the rows are drawn with, in canvas units.
  float effectiveItemFontSize() const;

  // --- driven by the UiSystem -----------------------------------------------------------------
  // A click on the open list's row `index`: closes the list and chooses the option.
  void ChooseItem(int index);

  Event<int> onValueChanged;

 protected:
  void OnClick() override { expanded_ ? Hide() : Show(); }
  void OnDisable() override;

 private:
  void Choose(int index, bool notify);
  void RefreshCaption();

  std::vector<std::string> options_;
  int value_ = -1;
  bool expanded_ = false;
  Ref<Label> caption_;
  float itemHeight_ = 0;
  float itemFontSize_ = 0;
  Color listColor_{0.12f, 0.12f, 0.16f, 0.95f};
  Color itemColor_{0.2f, 0.2f, 0.26f, 1};
  Color selectedItemColor_{0.32f, 0.5f, 0.85f, 1};
  Color itemTextColor_ = Color::White();
};

}  // namespace engine
