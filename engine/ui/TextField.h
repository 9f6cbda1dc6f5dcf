#pragma once
// TextField: a one-line text box the player types into (a file's path, a name).
//
// A click (or the focus's press) starts editing; while editing, the UiSystem gives the field the
// frame's keys before the menu focus sees them: typed text (pasted text too) is added at the end,
// Backspace removes the last character, Enter or keypad Enter confirms (onSubmit with the text) and
// Escape cancels (the text goes back to what it was, onCancel). The keys it uses are taken, so
// they are neither game taps nor a screen's back key. The field's label shows the text with a
// caret while editing, and the placeholder while it is empty and not editing.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TextField final : public Selectable {
 public:
  static constexpr const char* kCaret = "|";

  Event<const std::string&> onSubmit;
  Event<> onCancel;

  // The label that shows the text (usually a child of the field's node).
  void SetLabel(Ref<Label> label);
  void SetPlaceholder(std::string placeholder);

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  bool isEditing() const { return editing_; }

  void BeginEditing();
  // Ends editing and raises onSubmit with the text.
  void Confirm();
  // Ends editing with the text as it was when editing began, and raises onCancel.
  void Cancel();

  bool takesKeys() const override { return editing_ && isActiveAndEnabled(); }
  void TakeKeys(Input& input) override;

 protected:
  void OnClick() override;
  void OnDisable() override;

 private:
  void Show();
  void EraseLastCharacter();

  Ref<Label> label_;
  std::string placeholder_;
  std::string text_;
  std::string before_;  // the text when editing began, for Cancel
  bool editing_ = false;
};

}  // namespace engine
