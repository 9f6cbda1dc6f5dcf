#pragma once
// A text label: the text is drawn inside the element's rectangle with the given alignment.
//
// fontSize is in canvas units, so text scales with the canvas and with any scale on the node or
// its parents (a dialog that pops in scales its labels too). The colour's alpha is multiplied by
// the panels above. Text is UTF-8; '\n' starts a new line.

#include <string>
#include <utility>

#include "engine/ui/UiComponent.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Label final : public UiComponent {
 public:
  static constexpr float kDefaultFontSize = 40;

  Label() : UiComponent(UiComponentKind::Label) {}
  explicit Label(std::string text, float fontSize = kDefaultFontSize, Color color = Color::White())
      : UiComponent(UiComponentKind::Label), text_(std::move(text)), fontSize_(fontSize), color_(color) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float fontSize() const { return fontSize_; }
  // A size that is not positive is refused with a warning.
  void SetFontSize(float size);

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  TextAlign align() const { return align_; }
  void SetAlign(TextAlign align) { align_ = align; }
  TextVerticalAlign verticalAlign() const { return verticalAlign_; }
  void SetVerticalAlign(TextVerticalAlign align) { verticalAlign_ = align; }

  bool bold() const { return bold_; }
  void SetBold(bool bold) { bold_ = bold; }

 private:
  std::string text_;
  float fontSize_ = kDefaultFontSize;
  Color color_ = Color::White();
  TextAlign align_ = TextAlign::Center;
  TextVerticalAlign verticalAlign_ = TextVerticalAlign::Middle;
  bool bold_ = false;
};

}  // namespace engine
