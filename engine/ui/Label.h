#pragma once
// A text label: the text is drawn inside the element's rectangle with the given alignment.
//
// fontSize is in canvas units, so text scales with the canvas and with any scale on the node or
// its parents (a dialog that pops in scales its labels too). The colour's alpha is multiplied by
// the panels above. Text is UTF-8; '\n' starts a new line.
//
// What happens to text wider than the rectangle is the label's overflow mode:
//   Overflow     (the default) lines run past the rectangle's sides.
//   Wrap         words wrap onto lines that fit the width (a word too long for a line is broken
//                between characters); when the lines are taller than the rectangle, the font
//                shrinks, down to minFontSize, until they fit. For messages and reasons.
//   ShrinkToFit  the text stays on its lines and the font shrinks until the widest fits the
//                width, down to minFontSize. For titles and captions that must stay one line.
// The laid-out lines are kept until the text, the size or the rectangle changes.

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UiComponent.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class TextMeasurer;

enum class TextOverflow { Overflow, Wrap, ShrinkToFit };

class Label final : public UiComponent {
 public:
  static constexpr float kDefaultFontSize = 40;
  static constexpr float kDefaultMinFontSize = 24;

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

  TextOverflow overflow() const { return overflow_; }
  void SetOverflow(TextOverflow overflow) { overflow_ = overflow; }
  // The smallest size Wrap and ShrinkToFit shrink to, in canvas units like fontSize (never
  // more than fontSize itself). A size that is not positive is refused with a warning.
  float minFontSize() const { return minFontSize_; }
  void SetMinFontSize(float size);

  // The lines and the font size (pixels) to draw in a rectangle of this many pixels, at this
  // many pixels per canvas unit; for Overflow, the text's own lines at its own size.
  const FittedText& FitInto(float width, float height, float pixelsPerUnit, TextMeasurer& measurer) const;

 private:
  // What the kept lines were fitted for.
  struct FitKey {
    std::string text;
    float width = -1, height = -1, fontSize = 0, minFontSize = 0;
    bool bold = false;
    TextOverflow overflow = TextOverflow::Overflow;
    const TextMeasurer* measurer = nullptr;
  };
  bool IsFittedFor(float width, float height, float fontSize, float minFontSize, const TextMeasurer& measurer) const;

  std::string text_;
  float fontSize_ = kDefaultFontSize;
  Color color_ = Color::White();
  TextAlign align_ = TextAlign::Center;
  TextVerticalAlign verticalAlign_ = TextVerticalAlign::Middle;
  bool bold_ = false;
  TextOverflow overflow_ = TextOverflow::Overflow;
  float minFontSize_ = kDefaultMinFontSize;
  mutable FitKey fitKey_;
  mutable FittedText fitted_;
};

}  // namespace engine
