#pragma once
// Fits a label's text into its rectangle, measured by a TextMeasurer (the backend's fonts, or a
// fixed advance in tests), so that what is laid out is what is drawn.
//
//   Wrap         words go onto lines no wider than the width; a word wider than the width on
//                its own is broken between characters (at least one character a line, so a
//                very narrow box still shows everything; a box without width gets the text's
//                own lines). '\n' always starts a new line; the
//                spaces where a line is broken are dropped. The text is UTF-8 and is cut only
//                between characters, never inside a multi-byte one.
//   ShrinkToFit  the text keeps its lines ('\n' only) and the font shrinks until the widest
//                line fits the width, down to the minimum size (below which it overflows).
//   WrapToFit    wraps; when the lines are taller than the height, shrinks the font (down to
//                the minimum size) and wraps again, until they fit.
//
// Sizes are pixels. An empty text has no lines.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextMeasurer.h"

namespace engine {

struct FittedText {
  std::vector<std::string> lines;
  float fontSize = 0;
};

class TextFitter {
 public:
  explicit TextFitter(TextMeasurer& measurer) : measurer_(measurer) {}

  std::vector<std::string> Wrap(std::string_view text, float width, float fontSize, bool bold);
  FittedText ShrinkToFit(std::string_view text, float width, float fontSize, float minFontSize, bool bold);
  FittedText WrapToFit(std::string_view text, float width, float height, float fontSize, float minFontSize,
                       bool bold);

  // The text's lines as split at '\n' (an empty text has none).
  static std::vector<std::string_view> SplitLines(std::string_view text);

 private:
  bool Fits(std::string_view line, float width, float fontSize, bool bold);
  float WidestLine(const std::vector<std::string_view>& lines, float fontSize, bool bold);
  void WrapParagraph(std::string_view paragraph, float width, float fontSize, bool bold,
                     std::vector<std::string>& out);
  // The longest start of `word` (whole characters, at least one) that fits the width.
  size_t FittingPrefix(std::string_view word, float width, float fontSize, bool bold);

  TextMeasurer& measurer_;
};

}  // namespace engine
