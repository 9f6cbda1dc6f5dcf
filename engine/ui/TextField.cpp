/*
 * Edits a UTF-8 string at a caret held as a byte offset and mirrors it into a label. BeginEditing
 * saves the text, TakeKeys applies each frame's typing and caret keys, and Confirm or Cancel ends
 * the session and raises its event. Changes to the text or caret must be followed by Show, since
 * the label holds its own composed string.
 */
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
  caret_ = text_.size();
  Show();
}

void TextField::BeginEditing() {
  // A second call must not replace before_ with half-typed text.
  if (editing_) return;
  editing_ = true;
  before_ = text_;
  caret_ = text_.size();
  Show();
}

void TextField::Confirm() {
  if (!editing_) return;
  editing_ = false;
  Show();
  // Editing has ended by now, so a handler may start it again; the copy keeps the submitted string
  // intact if the handler calls SetText.
  const std::string submitted = text_;
  onSubmit.Raise(submitted);
}

void TextField::Cancel() {
  if (!editing_) return;
  editing_ = false;
  text_ = before_;
  caret_ = text_.size();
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

// Ends editing without raising either event; the text typed so far stays.
void TextField::OnDisable() {
  Selectable::OnDisable();
  if (!editing_) return;
  editing_ = false;
  Show();
}

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }  // 10xxxxxx
}  // namespace

// The start of the character before byte `at` (0 at the start).
size_t TextField::CharacterBefore(size_t at) const {
  if (at == 0) return 0;
  // In "aé" (bytes 61 C3 A9), going back from 3 passes A9, a continuation byte, and stops at 1.
  --at;
  while (at > 0 && IsContinuationByte(text_[at])) --at;
  return at;
}

// The start of the character after the one at byte `at` (the end at the end).
size_t TextField::CharacterAfter(size_t at) const {
  if (at >= text_.size()) return text_.size();
  ++at;
  while (at < text_.size() && IsContinuationByte(text_[at])) ++at;
  return at;
}

void TextField::Insert(const std::string& typed) {
  std::string kept;
  // The cast matters: where char is signed, bytes of non-ASCII characters are negative and would
  // be dropped as control codes.
  for (const char c : typed) {
    // Line breaks and tabs in pasted text would end the line or move the focus: dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
  }
  text_.insert(caret_, kept);
  caret_ += kept.size();
}

void TextField::EraseBeforeCaret() {
  const size_t from = CharacterBefore(caret_);
  // At the start of the text, from equals caret_ and nothing is erased.
  text_.erase(from, caret_ - from);
  caret_ = from;
}

void TextField::EraseAfterCaret() { text_.erase(caret_, CharacterAfter(caret_) - caret_); }

bool TextField::Pressed(Input& input, KeyCode key) {
  if (!input.GetKeyDown(key)) return false;
  input.TakeKeyPress(key);
  return true;
}

void TextField::TakeKeys(Input& input) {
  if (!editing_) return;
  // Typed text goes in first, so a Backspace in the same frame removes its last character.
  Insert(input.typedText());
  if (Pressed(input, keys::kBackspace)) EraseBeforeCaret();
  if (Pressed(input, keys::kDelete)) EraseAfterCaret();
  if (Pressed(input, keys::kLeft)) caret_ = CharacterBefore(caret_);
  if (Pressed(input, keys::kRight)) caret_ = CharacterAfter(caret_);
  if (Pressed(input, keys::kHome)) caret_ = 0;
  if (Pressed(input, keys::kEnd)) caret_ = text_.size();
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
    // The caret mark exists only in the label, never in text_.
    label_->SetText(text_.substr(0, caret_) + kCaret + text_.substr(caret_));
  } else {
    label_->SetText(text_.empty() ? placeholder_ : text_);
  }
}

}  // namespace engine
