/*
 * Keeps the option list, the chosen index and the caption label in step. SetValue,
 * SetValueWithoutNotify and ChooseItem all end in Choose, which checks the index, refreshes the
 * caption and then notifies if asked. SetOptions adjusts the index itself and never notifies.
 * Opening and closing only flips expanded_, which the drawing and input side reads.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace engine {

// options_ is declared before value_, so it is already filled when value_ tests it.
Dropdown::Dropdown(std::vector<std::string> options)
    : options_(std::move(options)), value_(options_.empty() ? -1 : 0) {}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  const int count = static_cast<int>(options_.size());
  if (count == 0) {
    value_ = -1;
  } else if (value_ < 0) {
    value_ = 0;
  } else if (value_ >= count) {
    // With value 4 and three options left, the value becomes 2.
    value_ = count - 1;
  }
  // Needed even when the index stays the same, since the text at that index may have changed.
  RefreshCaption();
}

void Dropdown::AddOption(std::string option) {
  // Going through SetOptions means the first option added to an empty list also moves the value
  // from -1 to 0.
  auto options = options_;
  options.push_back(std::move(option));
  SetOptions(std::move(options));
}

void Dropdown::SetValue(int index) { Choose(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Choose(index, false); }

std::string Dropdown::selectedText() const {
  // The range check also covers -1, the value of an empty list.
  return value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(value_)]
                                                                     : std::string();
}

void Dropdown::SetCaptionLabel(Ref<Label> label) {
  caption_ = label;
  RefreshCaption();
}

void Dropdown::Show() {
  if (!interactable() || !isActiveAndEnabled()) return;
  expanded_ = true;
}

float Dropdown::effectiveItemFontSize() const {
  if (itemFontSize_ > 0) return itemFontSize_;
  if (const Label* caption = caption_.get()) return caption->fontSize();
  return Label::kDefaultFontSize;
}

void Dropdown::ChooseItem(int index) {
  // Closes before choosing, so onValueChanged handlers see a closed list, and picking the current
  // option still closes it.
  Hide();
  SetValue(index);
}

void Dropdown::OnDisable() {
  // Without this, a list left open would still be marked open when the control is enabled again.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Choose(int index, bool notify) {
  const int count = static_cast<int>(options_.size());
  if (index < 0 || index >= count) {
    Log::Warning("Dropdown '" + name() + "': option " + std::to_string(index) + " does not exist; " +
                 (count == 0 ? std::string("the list has no options")
                             : "choose 0 to " + std::to_string(count - 1)));
    return;
  }
  if (index == value_) return;
  value_ = index;
  RefreshCaption();
  // Raised last, so handlers already see the new value and caption.
  if (notify) onValueChanged.Raise(value_);
}

void Dropdown::RefreshCaption() {
  if (Label* caption = caption_.get()) caption->SetText(selectedText());
}

}  // namespace engine
