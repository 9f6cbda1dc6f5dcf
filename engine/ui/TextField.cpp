#include "engine/ui/TextField.h"

#include <utility>

#include "engine/input/KeyCodes.h"

namespace engine {

void TextField::SetLabel(Ref<Label> label) {
  label_ = label;
  Show();
}

void TextField::SetPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  Show();
}

void TextField::SetText(std::string text) {
  text_ = std::move(text);
  Show();
}

void TextField::BeginEditing() {
  if (editing_) return;
  editing_ = true;
  before_ = text_;
  Show();
}

void TextField::Confirm() {
  if (!editing_) return;
  editing_ = false;
  Show();
  const std::string submitted = text_;
  onSubmit.Raise(submitted);
}

void TextField::Cancel() {
  if (!editing_) return;
  editing_ = false;
  text_ = before_;
  Show();
  onCancel.Raise();
}

void TextField::OnClick() {
  if (editing_) {
    Confirm();
  } else {
    BeginEditing();
  }
}

void TextField::OnDisable() {
  Selectable::OnDisable();
  if (!editing_) return;
  editing_ = false;
  Show();
}

void TextField::EraseLastCharacter() {
  // Back over UTF-8 continuation bytes (10xxxxxx) to the start of the last character.
  size_t end = text_.size();
  while (end > 0 && (static_cast<unsigned char>(text_[end - 1]) & 0xC0) == 0x80) --end;
  text_.erase(end > 0 ? end - 1 : 0);
}

void TextField::TakeKeys(Input& input) {
  if (!editing_) return;
  for (const char c : input.typedText()) {
    // Line breaks and tabs in pasted text would end the line or move the focus: dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text_ += c;
  }
  if (input.GetKeyDown(keys::kBackspace)) {
    input.TakeKeyPress(keys::kBackspace);
    EraseLastCharacter();
  }
  // Every other key this frame typed text (or nothing): not a game tap.
  for (const Press& press : input.presses())
    if (press.key && !press.taken) input.TakeKeyPress(*press.key);
  Show();
  if (input.GetKeyDown(keys::kReturn) || input.GetKeyDown(keys::kKeypadEnter)) {
    Confirm();
  } else if (input.GetKeyDown(keys::kEscape)) {
    Cancel();
  }
}

void TextField::Show() {
  if (!label_) return;
  if (editing_) {
    label_->SetText(text_ + kCaret);
  } else {
    label_->SetText(text_.empty() ? placeholder_ : text_);
  }
}

}  // namespace engine
