#pragma once
// TextField: a one-line text box the player types into (a file's path, a name).
//
// A click (or the focus's press) starts editing; while editing, the UiSystem gives the field the
// frame's keys before the menu focus sees them: typed text (pasted text too) goes in at the caret,
// which starts at the end; Left and Right move the caret a character, Home and End to either end;
// Backspace removes the character before the caret and Delete the one after it; Enter or keypad
// Enter confirms (onSubmit with the text) and Escape cancels (the text goes back to what it was,
// onCancel). The keys it uses are taken, so they are neither game taps nor a screen's back key.
// The field's label shows the text with the caret while editing, and the placeholder while it is
// empty and not editing. Characters are whole UTF-8 sequences: the caret never splits one.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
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
  // The caret's place in the text, in bytes (always at a character's start or the end).
  size_t caret() const { return caret_; }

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
  void Insert(const std::string& typed);
  void EraseBeforeCaret();
  void EraseAfterCaret();
  size_t CharacterBefore(size_t at) const;
  size_t CharacterAfter(size_t at) const;
  // Whether the key went down this frame; if so it is taken.
  static bool Pressed(Input& input, KeyCode key);

  Ref<Label> label_;
  std::string placeholder_;
  std::string text_;
  std::string before_;  // the text when editing began, for Cancel
  size_t caret_ = 0;
  bool editing_ = false;
};

}  // namespace engine
